/*
 * Finds the files the update worker left in an installation folder, checks them and moves each
 * into its place. findStagedFiles scans the folder and its skin subfolder for packages, then
 * appends the program, so the program is handled last. verifyStaged checks a program against its
 * ".sig" and a package by opening it. installStaged flushes the file, keeps the previous one under
 * a hard-linked ".old" name and renames over it. browserProcesses reads /proc to find running
 * copies of the program.
 */
#include "Installer.h"

#include "skin/ResourceLibrary.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolva::updater {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStagedProgram = "dn_1riredizuvoro.tmp";
constexpr const char* kProgram = "riredizuvoro";
constexpr const char* kPackagePrefix = "dn_9";
constexpr const char* kPackageExtension = ".dll";

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// fsync of a file or a folder, by path.
Status flush(const fs::path& path, bool folder) {
    int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return Error{systemError("cannot open " + path.string())};
    int synced = ::fsync(fd);
    ::close(fd);
    if (synced != 0)
        return Error{systemError("cannot flush " + path.string())};
    return {};
}

// "dn_9<name>.tmp" -> "<name>.dll"; nothing for any other name ("dn_9.tmp" is start-up's own).
std::optional<std::string> packageTarget(const std::string& name) {
    const std::string prefix = kPackagePrefix;
    // The length test refuses names with nothing between prefix and ".tmp": "dn_9.tmp" (8
    // characters) gives nothing, while "dn_9de.tmp" gives "de.dll".
    if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp"))
        return std::nullopt;
    return name.substr(prefix.size(), name.size() - prefix.size() - 4) + kPackageExtension;
}

void addPackages(const fs::path& folder, std::vector<StagedFile>& files) {
    std::error_code ec;
    // With an error_code, a missing folder such as an absent skin folder yields no entries instead
    // of throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        if (auto target = packageTarget(entry.path().filename().string()))
            files.push_back({entry.path(), folder / *target, false});
    }
}

} // namespace

std::vector<StagedFile> findStagedFiles(const fs::path& installFolder) {
    std::vector<StagedFile> files;
    addPackages(installFolder, files);
    addPackages(installFolder / "skin", files);
    std::error_code ec;
    if (fs::is_regular_file(installFolder / kStagedProgram, ec))
        files.push_back({installFolder / kStagedProgram, installFolder / kProgram, true});
    return files;
}

Status verifyStaged(const StagedFile& file, const SigningKey& key) {
    std::error_code ec;
    if (!fs::is_regular_file(file.staged, ec))
        return Error{file.staged.string() + " is missing."};
    // The signature's path is the staged path plus ".sig", as in "dn_1riredizuvoro.tmp.sig".
    if (file.signedProgram)
        return Signature::verifyFile(key, file.staged, file.staged.string() + ".sig");
    auto package = ResourceLibrary::openFile(file.staged);
    if (!package.ok())
        return Error{file.staged.string() + " is no whole package: " + package.error()};
    return {};
}

Status installStaged(const StagedFile& file) {
    // The data reaches the disk before the target's name points at it.
    if (Status flushed = flush(file.staged, false); !flushed.ok())
        return flushed;
    if (file.signedProgram && ::chmod(file.staged.c_str(), 0755) != 0)
        return Error{systemError("cannot make " + file.staged.string() + " executable")};
    const fs::path old = file.target.string() + ".old";
    std::error_code ec;
    if (fs::exists(file.target, ec)) {
        // The previous file keeps a second name; the target's own name is never without a file.
        fs::remove(old, ec);
        if (::link(file.target.c_str(), old.c_str()) != 0)
            return Error{systemError("cannot keep " + file.target.string() + " as " + old.string())};
    }
    // If this fails, the target still names the previous file.
    if (::rename(file.staged.c_str(), file.target.c_str()) != 0)
        return Error{
            systemError("cannot put " + file.staged.string() + " in place of " + file.target.string())};
    // Flushing the folder makes the rename itself durable.
    if (Status flushed = flush(file.target.parent_path(), true); !flushed.ok())
        return flushed;
    if (file.signedProgram)
        fs::remove(file.staged.string() + ".sig", ec);
    return {};
}

std::vector<int> browserProcesses(const fs::path& installFolder) {
    std::error_code ec;
    // weakly_canonical gives an absolute, resolved path to compare with the /proc "exe" links.
    const fs::path program = fs::weakly_canonical(installFolder / kProgram, ec);
    std::vector<int> found;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit entries of /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        std::string exe = fs::read_symlink(entry.path() / "exe", linkError).string();
        // Links that cannot be read are skipped.
        if (linkError)
            continue;
        // A program file replaced while it runs shows as "<path> (deleted)".
        constexpr std::string_view kDeleted = " (deleted)";
        if (exe.ends_with(kDeleted))
            exe.resize(exe.size() - kDeleted.size());
        if (exe == program.string() || exe == program.string() + ".old")
            found.push_back(std::stoi(name));
    }
    return found;
}

} // namespace tolva::updater
