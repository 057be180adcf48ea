#include "platform/PrivateFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tolva::platform {
namespace {

// Links pointing at links end somewhere; a loop of them is cut here.
constexpr int kMaxLinkHops = 40;

std::string problem(std::string_view verb, std::string_view what, const std::filesystem::path& path,
                    int error) {
    return std::string(verb) + " " + std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes content to a fresh private file beside target and flushes it to the
// disk. Returns the file's path, or the error (nothing is left behind then).
Result<std::filesystem::path> writeBeside(const std::filesystem::path& target, std::string_view content,
                                          std::string_view what) {
    std::filesystem::path temp = target.string() + ".tmp." + std::to_string(::getpid());
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode));
    if (!fd)
        return Error{problem("Cannot write", what, temp, errno)};
    // The creation mode is narrowed by the umask; the private mode is meant whole.
    bool written = ::fchmod(fd.get(), kPrivateFileMode) == 0 && writeAll(fd.get(), content) &&
                   ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
    if (!written) {
        int error = errno;
        ::unlink(temp.c_str());
        return Error{problem("Cannot write", what, temp, error)};
    }
    return temp;
}

// A rename is only durable once the folder holding the names is on the disk too.
void flushFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content is in place whatever this says: a folder that cannot be
    // flushed (some file systems refuse) only loses the durability of the name.
    if (fd)
        ::fsync(fd.get());
}

} // namespace

std::filesystem::path followLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec)
            return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

Status replaceFile(const std::filesystem::path& path, std::string_view content, std::string_view what) {
    const std::filesystem::path target = followLinks(path);
    auto temp = writeBeside(target, content, what);
    if (!temp.ok())
        return Error{temp.error()};
    if (::rename(temp->c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temp->c_str());
        return Error{problem("Cannot replace", what, target, error)};
    }
    flushFolder(target);
    return {};
}

Status createFileIfMissing(const std::filesystem::path& path, std::string_view content,
                           std::string_view what) {
    const std::filesystem::path target = followLinks(path);
    auto temp = writeBeside(target, content, what);
    if (!temp.ok())
        return Error{temp.error()};
    // A hard link, unlike a rename, never replaces a file that is there.
    int linked = ::link(temp->c_str(), target.c_str());
    int error = errno;
    ::unlink(temp->c_str());
    if (linked != 0 && error != EEXIST)
        return Error{problem("Cannot create", what, target, error)};
    flushFolder(target);
    return {};
}

Status makePrivateFile(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kPrivateFileMode));
    if (!fd || ::fchmod(fd.get(), kPrivateFileMode) != 0)
        return Error{problem("Cannot make", "the private file", path, errno)};
    return {};
}

Result<bool> tightenSharedFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? Result<bool>(false)
                               : Result<bool>(Error{problem("Cannot examine", "the file", path, errno)});
    if ((info.st_mode & 077) == 0)
        return false;
    if (::chmod(path.c_str(), info.st_mode & 0700) != 0)
        return Error{problem("Cannot make", "the private file", path, errno)};
    return true;
}

Status makePrivateFolder(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
        return Error{"Cannot create the folder " + path.string() + ": " + ec.message()};
    if (::chmod(path.c_str(), kPrivateFolderMode) != 0)
        return Error{problem("Cannot make", "the private folder", path, errno)};
    return {};
}

} // namespace tolva::platform
