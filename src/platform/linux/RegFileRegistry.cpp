#include "platform/linux/RegFileRegistry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tolva::platform {
namespace {

// A store larger than this is not a registry file of ours.
constexpr std::uintmax_t kMaxStoreSize = 64 * 1024 * 1024;

Status writeFileAtomically(const std::filesystem::path& path, const std::string& content) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string temp = path.string() + ".tmp." + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error{"Cannot write the registry store " + temp + ": " + std::strerror(errno)};
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return Error{"Cannot write the registry store " + temp + ": " + std::strerror(err)};
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the store.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Error{"Cannot write the registry store " + temp + ": " + std::strerror(err)};
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Error{"Cannot replace the registry store " + path.string() + ": " + std::strerror(err)};
    }
    return {};
}

} // namespace

RegFileRegistry::RegFileRegistry(std::filesystem::path path) : m_path(std::move(path)) {
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec))
        return;
    auto size = std::filesystem::file_size(m_path, ec);
    Status status;
    if (ec) {
        status = Error{ec.message()};
    } else if (size > kMaxStoreSize) {
        status = Error{"the file is too large to be a registry store"};
    } else {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in && !in.eof())
            status = Error{"the file cannot be read"};
        else
            status = loadRegText(text.str());
    }
    if (status.ok())
        return;
    std::filesystem::path aside = m_path.string() + ".corrupt";
    std::filesystem::rename(m_path, aside, ec);
    m_loadError = "The registry store " + m_path.string() + " is damaged (" + status.error() +
                  "); it was moved to " + aside.string() + " and the program starts with an empty one.";
    std::fprintf(stderr, "%s\n", m_loadError.c_str());
}

std::filesystem::path RegFileRegistry::defaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config && *config) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".config";
    }
    return base / "tolva" / "registry.reg";
}

Status RegFileRegistry::changed() {
    // Serialise whole saves so two threads' changes cannot interleave their files.
    std::lock_guard lock(m_saveMutex);
    return writeFileAtomically(m_path, toRegText());
}

} // namespace tolva::platform
