#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tolva::fuzz {
namespace {

class Folder {
public:
    Folder() {
        // A memory file system keeps the targets that go through files fast.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tolva-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("tolva fuzz: cannot make a scratch folder");
            std::abort();
        }
        m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored; // a folder left behind is harmless
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

const std::filesystem::path& scratchFolder() {
    static const Folder folder;
    return folder.path();
}

} // namespace tolva::fuzz
