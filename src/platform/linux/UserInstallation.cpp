/*
 * Decides where the program runs: a private installation runs in place, a shared one, marked by
 * kSharedInstallationMarker, through a per-user folder of symlinks. runFolder makes that folder,
 * drops links whose installation file is gone, links each file not linked before, and records the
 * linked relative paths in linked-files.txt. Because of that record each file is linked at most
 * once, so a link the user or start-up deleted does not come back. The list is rewritten only when
 * new paths were added.
 */
#include "platform/linux/UserInstallation.h"

#include "platform/linux/UserFolders.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

namespace tolva::platform {

namespace fs = std::filesystem;

namespace {

// The installation files already linked once, one relative path a line.
constexpr const char* kLinkedList = "linked-files.txt";

// A missing or unreadable list gives an empty set, so every installation file counts as new; blank
// lines are skipped.
std::set<std::string> readLinked(const fs::path& file) {
    std::set<std::string> linked;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            linked.insert(line);
    return linked;
}

Status writeLinked(const fs::path& file, const std::set<std::string>& linked) {
    const fs::path beside = file.string() + ".new";
    {
        std::ofstream out(beside, std::ios::trunc);
        for (const std::string& line : linked)
            out << line << '\n';
        out.flush();
        // The check follows flush, so buffered write errors are caught while the stream is still
        // open.
        if (!out)
            return Error{"the list " + beside.string() + " could not be written"};
    }
    std::error_code ec;
    fs::rename(beside, file, ec);
    if (ec)
        return Error{"the list " + file.string() + " could not be replaced: " + ec.message()};
    return {};
}

// Links every file of `from` (recursively) into `to` that was never linked
// before; folders are made as real folders so that new files can go beside
// the links.
Status linkNewFiles(const fs::path& from, const fs::path& to, std::set<std::string>& linked) {
    std::error_code ec;
    // An error from the iterator, or from relative, ends the loop and is reported after it as an
    // unreadable installation folder.
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), from, ec);
        if (ec)
            break;
        if (relative == fs::path(kSharedInstallationMarker))
            continue;
        const fs::path target = to / relative;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
            if (ec)
                return Error{"the folder " + target.string() + " could not be made: " + ec.message()};
            continue;
        }
        // Keys use '/' separators (generic_string), so a key is the same however the path was
        // formed. The key is recorded before the link is tried, so a file the user already has
        // under that name is never linked later either.
        const std::string key = relative.generic_string();
        if (linked.count(key))
            continue;
        linked.insert(key);
        // A file of the user's own by that name (a downloaded package) stays.
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        fs::create_symlink(it->path(), target, ec);
        if (ec)
            return Error{"the link " + target.string() + " could not be made: " + ec.message()};
    }
    if (ec)
        return Error{"the installation folder " + from.string() + " could not be read: " + ec.message()};
    return {};
}

// Drops links into the installation whose file a newer installation no longer has.
void dropDanglingLinks(const fs::path& copy, const fs::path& installFolder) {
    // Only symlinks whose stored target starts with every component of installFolder are looked
    // at, and of those only the ones whose target no longer exists are removed. Links that point
    // elsewhere and regular files are left alone, and errors only skip the entry.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(copy, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec))
            continue;
        const fs::path target = fs::read_symlink(it->path(), ec);
        if (ec)
            continue;
        // std::mismatch compares path components. mismatch.first reaching installFolder.end()
        // means installFolder is a prefix of the target: install folder a/b and target a/b/c
        // match, and target a/bc does not.
        const auto mismatch =
            std::mismatch(installFolder.begin(), installFolder.end(), target.begin(), target.end());
        if (mismatch.first == installFolder.end() && !fs::exists(target, ec))
            fs::remove(it->path(), ec);
    }
}

} // namespace

fs::path userInstallationCopy() {
    return userFolder("XDG_DATA_HOME", ".local/share") / "installation";
}

// Without the marker, or when the check fails, the installation counts as private and is returned
// as it is.
Result<fs::path> runFolder(const fs::path& installFolder) {
    std::error_code ec;
    if (!fs::is_regular_file(installFolder / kSharedInstallationMarker, ec))
        return installFolder;
    const fs::path copy = userInstallationCopy();
    // The updater started from the user's copy finds its way here a second time.
    if (fs::equivalent(copy, installFolder, ec))
        return installFolder;
    fs::create_directories(copy, ec);
    if (ec)
        return Error{"the folder " + copy.string() + " could not be made: " + ec.message()};
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::replace, ec);
    // Links are made to this canonical form, and dropDanglingLinks compares against the same form,
    // so its prefix test matches the links made here.
    const fs::path source = fs::weakly_canonical(installFolder, ec);
    const fs::path list = copy / kLinkedList;
    std::set<std::string> linked = readLinked(list);
    // linkNewFiles only adds keys and never removes them, so a different size after it means new
    // paths that the list must save.
    const size_t before = linked.size();
    dropDanglingLinks(copy, source);
    if (Status made = linkNewFiles(source, copy, linked); !made.ok())
        return Error{made.error()};
    if (linked.size() != before)
        if (Status written = writeLinked(list, linked); !written.ok())
            return Error{written.error()};
    return copy;
}

} // namespace tolva::platform
