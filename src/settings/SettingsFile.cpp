#include "settings/SettingsFile.h"

#include "settings/SettingsFields.h"
#include "settings/SettingsKeystream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolva {
namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string failure(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " the settings file " + path.string() + ": " + std::strerror(errno);
}

bool writeFully(int fd, const uint8_t* data, size_t size, off_t position) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, position);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
        position += n;
    }
    return true;
}

// Reads up to size bytes; returns how many were read, or -1.
ssize_t readFully(int fd, uint8_t* data, size_t size, off_t position) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, data + done, size - done, position + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Scrambles the default content from `from` to the end of the file and writes it there.
bool writeDefaultFrom(int fd, int from) {
    std::vector<uint8_t> content = SettingsFile::defaultContent();
    std::span<uint8_t> tail(content.data() + from, content.size() - static_cast<size_t>(from));
    SettingsKeystream::instance().apply(tail, static_cast<size_t>(from));
    return writeFully(fd, tail.data(), tail.size(), from);
}

} // namespace

std::vector<uint8_t> SettingsFile::defaultContent() {
    std::vector<uint8_t> content(kSettingsFileSize, 0);
    for (const auto& spec : kInstallationFields)
        content[spec.position] = '0';
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        for (const auto& spec : kProfileFields)
            content[slotStart(slot) + spec.position] = '0';
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        content[slotStart(slot) + kLanguageFieldSpec.position - slotStart(0)] = '0';
    return content;
}

bool SettingsFile::exists() const {
    struct stat info {};
    return ::stat(m_path.c_str(), &info) == 0;
}

Status SettingsFile::createDefault() const {
    Fd fd(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid() || !writeDefaultFrom(fd.get(), 0))
        return Error{failure("Cannot create", m_path)};
    return {};
}

Result<std::vector<uint8_t>> SettingsFile::readAll() const {
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0 && info.st_size == 0)
        return Error{"The settings file " + m_path.string() + " is empty."};
    return readAt(0, kSettingsFileSize);
}

Result<std::vector<uint8_t>> SettingsFile::readAt(int position, int length) const {
    if (position < 0 || length < 0 || position + length > kSettingsFileSize)
        return Error{"A settings read lies outside the file."};
    Fd fd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return Error{failure("Cannot open", m_path)};
    std::vector<uint8_t> bytes(static_cast<size_t>(length), 0);
    ssize_t got = readFully(fd.get(), bytes.data(), bytes.size(), position);
    if (got < 0)
        return Error{failure("Cannot read", m_path)};
    // Only what the file holds is unscrambled; the rest stays zero (unset).
    SettingsKeystream::instance().apply(std::span(bytes.data(), static_cast<size_t>(got)),
                                        static_cast<size_t>(position));
    return bytes;
}

Status SettingsFile::writeAt(int position, std::string_view bytes) const {
    if (position < 0 || position + static_cast<int>(bytes.size()) > kSettingsFileSize)
        return Error{"A settings write lies outside the file."};
    Fd fd(::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.valid())
        return Error{failure("Cannot open", m_path)};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Error{failure("Cannot examine", m_path)};
    if (info.st_size < kSettingsFileSize && !writeDefaultFrom(fd.get(), static_cast<int>(info.st_size)))
        return Error{failure("Cannot complete", m_path)};
    std::vector<uint8_t> scrambled(bytes.begin(), bytes.end());
    SettingsKeystream::instance().apply(scrambled, static_cast<size_t>(position));
    if (!writeFully(fd.get(), scrambled.data(), scrambled.size(), position))
        return Error{failure("Cannot write", m_path)};
    return {};
}

} // namespace tolva
