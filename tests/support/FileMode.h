#pragma once

#include <filesystem>
#include <sys/stat.h>

namespace tolva::testing {

// The permission bits of a file or folder; 0 when it is not there.
inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0u;
}

// The most permissive umask while it lives, so that a test shows the modes a
// program asks for rather than what the umask leaves of them.
class PermissiveUmask {
public:
    PermissiveUmask() : m_saved(::umask(0)) {}
    ~PermissiveUmask() { ::umask(m_saved); }
    PermissiveUmask(const PermissiveUmask&) = delete;
    PermissiveUmask& operator=(const PermissiveUmask&) = delete;

private:
    mode_t m_saved;
};

} // namespace tolva::testing
