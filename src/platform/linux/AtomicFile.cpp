#include "platform/linux/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolva::platform {

Status writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                           std::string_view what) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // A name of its own for each write: two writers of one file never share a temporary.
    std::string temp = path.string() + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    auto failed = [&](const std::string& file) {
        return Error{"Cannot write " + std::string(what) + " " + file + ": " + std::strerror(errno)};
    };
    if (fd < 0)
        return failed(temp);
    std::size_t done = 0;
    bool ok = ::fchmod(fd, 0600) == 0;
    while (ok && done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file.
    ok = ok && ::fsync(fd) == 0;
    int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        errno = err;
        Error error = failed(temp);
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Error error{"Cannot replace " + std::string(what) + " " + path.string() + ": " +
                    std::strerror(errno)};
        ::unlink(temp.c_str());
        return error;
    }
    return {};
}

} // namespace tolva::platform
