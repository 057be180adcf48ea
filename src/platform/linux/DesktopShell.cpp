/*
 * Carries out the Shell requests on a Linux desktop. start() spawns a program with posix_spawn or,
 * for a bare name, posix_spawnp, and leaves a detached thread to reap it; openAddress() and
 * composeMail() are thin calls of start() with xdg-open and xdg-email. The two file choosers build
 * a GTK native chooser, turn the language package's filter text into GTK filters through
 * filterPairs() and addFilters(), and run it modally through runChooser(). The favourites folder
 * sits under the XDG data folder that userFolder() resolves.
 */
#include "platform/linux/DesktopShell.h"

#include "platform/linux/CairoHandles.h"
#include "platform/linux/UserFolders.h"

#include <gtk/gtk.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tolva::platform {

namespace {

// Splits "Name|*.a;*.b|Name|*.c||" into its name and pattern pairs.
std::vector<std::pair<std::string, std::string>> filterPairs(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets a final bar yield one more, empty piece: "A|*.a||" splits into "A", "*.a", ""
    // and "", and that empty piece ends the pairing below.
    while (start <= filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos)
            bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // The first empty name or pattern ends the list, so for "A|*.a||" the pairs stop after
        // ("A", "*.a"); an odd piece left over at the end is dropped too.
        if (parts[i].empty() || parts[i + 1].empty())
            break;
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

} // namespace

Status DesktopShell::start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings held by words, so words must not change until the spawn has
    // been made.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks a bare program name up on the PATH, as a shell would.
    const int failed = program.has_parent_path()
                           ? posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ)
                           : posix_spawnp(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn and posix_spawnp return the error number instead of setting errno, hence
    // strerror(failed).
    if (failed)
        return Error{program.string() + " could not be started: " + std::strerror(failed) + "."};
    // Nobody waits for the program; reap it so it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return Status::success();
}

Status DesktopShell::openAddress(const std::string& address) {
    return start("xdg-open", {address}, {});
}

Status DesktopShell::composeMail(const std::string& mailto) {
    return start("xdg-email", {mailto}, {});
}

namespace {

// Adds the language package's filter text ("Name|*.a;*.b|Name|*.c||") to a chooser.
void addFilters(GtkFileChooser* chooser, const std::string& filter) {
    for (const auto& [name, patterns] : filterPairs(filter)) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, name.c_str());
        size_t start = 0;
        // With start < size a trailing ';' adds no empty pattern; "*.a;*.b" gives the two patterns
        // "*.a" and "*.b".
        while (start < patterns.size()) {
            size_t semicolon = patterns.find(';', start);
            if (semicolon == std::string::npos)
                semicolon = patterns.size();
            std::string pattern = patterns.substr(start, semicolon - start);
            // "*.*" names every file, also those without a dot.
            gtk_file_filter_add_pattern(f, pattern == "*.*" ? "*" : pattern.c_str());
            start = semicolon + 1;
        }
        gtk_file_chooser_add_filter(chooser, f);
    }
}

std::optional<std::filesystem::path> runChooser(GtkFileChooserNative* chooser) {
    // Cancelling, closing the dialog or any other response gives no path, and so does an accepted
    // chooser that reports no local filename.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) != GTK_RESPONSE_ACCEPT)
        return std::nullopt;
    GCharPtr file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
    if (!file)
        return std::nullopt;
    return std::filesystem::path(file.get());
}

} // namespace

std::optional<std::filesystem::path> DesktopShell::chooseFileToOpen(Window&, const std::string& filter) {
    // The owner window is not handed to GTK; this chooser has no parent and no title.
    GObjectPtr<GtkFileChooserNative> chooser(
        gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
    addFilters(GTK_FILE_CHOOSER(chooser.get()), filter);
    return runChooser(chooser.get());
}

std::optional<std::filesystem::path> DesktopShell::chooseFile(Window&, const FileChoice& choice) {
    GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
        choice.title.c_str(), nullptr,
        choice.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
    if (choice.save) {
        // Only a save chooser asks before overwriting a file and takes a suggested name.
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser.get()), TRUE);
        if (!choice.suggestedName.empty())
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser.get()), choice.suggestedName.c_str());
    }
    addFilters(GTK_FILE_CHOOSER(chooser.get()), choice.filter);
    return runChooser(chooser.get());
}

std::filesystem::path DesktopShell::favouritesFolder() {
    return userFolder("XDG_DATA_HOME", ".local/share") / "Favorites";
}

} // namespace tolva::platform
