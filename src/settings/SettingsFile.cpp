#include "settings/SettingsFile.h"

#include "platform/FileDescriptor.h"
#include "platform/PrivateFile.h"
#include "settings/SettingsFields.h"
#include "settings/SettingsKeystream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolva {
namespace {

using platform::FileDescriptor;

constexpr std::string_view kWhat = "the settings file";
// Bytes past the fields are kept through a rewrite, but a file this much
// larger than a settings file is something else and is left alone.
constexpr off_t kMaxKeptFileSize = 1024 * 1024;
// Another writer can replace the file between our open and our lock; a writer
// retries on the new file, and gives up only when this keeps happening.
constexpr int kMaxWriteAttempts = 100;

std::string failure(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " the settings file " + path.string() + ": " + std::strerror(errno);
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

// The default content as it is stored: scrambled from position 0.
std::vector<uint8_t> storedDefault() {
    std::vector<uint8_t> content = SettingsFile::defaultContent();
    SettingsKeystream::instance().apply(content, 0);
    return content;
}

std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool lockExclusive(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Every change rewrites the whole file: change() edits its stored (scrambled)
// bytes, which replace the file at once (see replaceFile), so a crash leaves
// each field with its old text or its new one, never a mix.
//
// Writers, of this process or another, take turns through a lock on the file
// itself and each starts from what the one before it stored, so no field is
// lost when two write at once. A writer that waited for the lock may find that
// the name now holds the file its predecessor made; it starts again on that one.
// A missing file is first made with the default content; a short one is
// completed with it.
template <typename Change> Status changeFile(const std::filesystem::path& path, const Change& change) {
    const std::filesystem::path target = platform::followLinks(path);
    for (int attempt = 0; attempt < kMaxWriteAttempts; ++attempt) {
        FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd) {
            if (errno != ENOENT)
                return Error{failure("Cannot open", path)};
            Status created = platform::createFileIfMissing(target, asText(storedDefault()), kWhat);
            if (!created.ok())
                return created;
            continue;
        }
        if (!lockExclusive(fd.get()))
            return Error{failure("Cannot lock", path)};
        if (!sameFile(fd.get(), target))
            continue;
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0)
            return Error{failure("Cannot examine", path)};
        if (info.st_size > kMaxKeptFileSize)
            return Error{"The settings file " + path.string() + " holds " + std::to_string(info.st_size) +
                         " bytes, far more than a settings file; it is left as it is."};
        std::vector<uint8_t> image = storedDefault();
        image.resize(std::max(image.size(), static_cast<size_t>(info.st_size)));
        if (readFully(fd.get(), image.data(), static_cast<size_t>(info.st_size), 0) != info.st_size)
            return Error{failure("Cannot read", path)};
        const std::vector<uint8_t> before(image.begin(), image.begin() + info.st_size);
        change(image);
        // Start-up stores the same values at every run: a file that already
        // holds them (and is private) needs no rewrite and no wait for the disk.
        if (image == before && (info.st_mode & 0777) == platform::kPrivateFileMode)
            return {};
        return platform::replaceFile(target, asText(image), kWhat);
    }
    return Error{"The settings file " + path.string() + " kept changing while it was being written."};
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
    return changeFile(m_path, [](std::vector<uint8_t>& image) { image = storedDefault(); });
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
    FileDescriptor fd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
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
    std::vector<uint8_t> scrambled(bytes.begin(), bytes.end());
    SettingsKeystream::instance().apply(scrambled, static_cast<size_t>(position));
    return changeFile(m_path, [&](std::vector<uint8_t>& image) {
        std::copy(scrambled.begin(), scrambled.end(), image.begin() + position);
    });
}

} // namespace tolva
