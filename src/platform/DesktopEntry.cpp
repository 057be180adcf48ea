/*
 * Reads freedesktop desktop entry files to find which installed application handles a URL scheme.
 * parseDesktopEntry collects the keys of the [Desktop Entry] group and unescapes their values. For
 * a visible Application it turns the Exec line into argument words through splitExecLine, which
 * drops every field code. applicationFolders lists the user's applications folder first and then
 * the system ones. findSchemeHandler walks those folders in that order, so a file in an earlier
 * folder hides one with the same desktop id in a later folder, and it returns the first matching
 * entry whose programs are installed.
 */
#include "platform/DesktopEntry.h"

#include "platform/PlainText.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace tolva::platform {

namespace {

// Only lines after this exact header, up to the next group header, count as the entry's keys.
constexpr std::string_view kEntryGroup = "[Desktop Entry]";
// A desktop file is a few lines; anything far larger is not one.
constexpr std::uintmax_t kMaxEntryFileSize = 256 * 1024;

// The escapes every string value may hold: \s \n \t \r \\ (and a backslash before anything else
// stays as it is, so that the Exec line's own escapes survive for the second pass).
std::string unescapedValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as a plain character.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Skips past the backslash to the escaped character; for example a\sb becomes "a b".
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        // Unknown escapes keep their backslash, so \" and \$ reach splitExecLine unchanged.
        default:
            out += '\\';
            out += value[i];
        }
    }
    return out;
}

// Splits a semicolon-separated list and drops empty items, so "a;;b;" gives a and b, and the
// trailing separator adds nothing.
std::vector<std::string> splitList(std::string_view value) {
    std::vector<std::string> items;
    while (!value.empty()) {
        size_t end = value.find(';');
        std::string_view item = trimmedLine(value.substr(0, end));
        if (!item.empty())
            items.emplace_back(item);
        // No separator is left, so the last item has been taken.
        if (end == std::string_view::npos)
            break;
        value.remove_prefix(end + 1);
    }
    return items;
}

// Field codes for files, addresses and the entry's own icon, name and location: this program
// hands over none of them, so each is dropped. The deprecated ones are dropped as well.
bool isKnownFieldCode(char code) {
    constexpr std::string_view kCodes = "fFuUickdDnNvm";
    // %% is not listed here because splitExecLine handles it before asking.
    return kCodes.find(code) != std::string_view::npos;
}

bool isExecutable(const std::filesystem::path& path) {
    std::error_code ec;
    // The path must be a regular file with execute permission for this process; a filesystem error
    // counts as not a regular file.
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Whether the program a desktop file names is installed: a path must be an executable file, a
// bare name must be one in a folder of PATH.
bool isInstalled(const std::string& program) {
    if (program.empty())
        return false;
    // A name with a slash is taken as a path as it stands, and a relative one is resolved against
    // the current folder.
    if (program.find('/') != std::string::npos)
        return isExecutable(program);
    const char* path = std::getenv("PATH");
    // Without PATH, a common default list of folders is searched.
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t end = folders.find(':');
        std::string_view folder = folders.substr(0, end);
        // Empty parts of PATH, as in "/bin::/usr/bin", are skipped rather than read as the current
        // folder.
        if (!folder.empty() && isExecutable(std::filesystem::path(folder) / program))
            return true;
        if (end == std::string_view::npos)
            return false;
        folders.remove_prefix(end + 1);
    }
}

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The size is checked before reading, so an oversized file is never loaded, and a file whose
    // size cannot be read yields nothing.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxEntryFileSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Compares MIME types with letter case ignored, so x-scheme-handler/HTTP matches
// x-scheme-handler/http; the sizes are compared first, so std::equal never reads past mimeType.
bool DesktopEntry::handles(std::string_view mimeType) const {
    return std::any_of(mimeTypes.begin(), mimeTypes.end(), [&](const std::string& declared) {
        return declared.size() == mimeType.size() &&
               std::equal(declared.begin(), declared.end(), mimeType.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

// Unquoted spaces, tabs and newlines separate words; double quotes group text and may hold only
// the escapes \", \`, \$ and \\; %% gives a literal percent. For example, prog --x "a b" %u gives
// prog, --x and a b, with %u leaving nothing.
Result<std::vector<std::string>> splitExecLine(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            // A closing quote ends quoting but not the word, so a"b c"d is the single word ab cd.
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == exec.size())
                    return Error{"The Exec line ends inside a quoted argument."};
                const char next = exec[++i];
                if (next != '"' && next != '`' && next != '$' && next != '\\')
                    return Error{std::string("The Exec line escapes \"") + next +
                                 "\", which needs no escape inside quotes."};
                word += next;
            } else if (c == '%') {
                // Field codes may not stand inside quotes; "%%" may.
                if (i + 1 < exec.size() && exec[i + 1] == '%') {
                    word += '%';
                    ++i;
                } else {
                    return Error{"The Exec line has a field code inside quotes."};
                }
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            // A word is pushed only when one was started, so runs of blanks give no empty words;
            // an empty pair of quotes still gives an empty word because the quote sets inWord.
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            inWord = true;
            continue;
        }
        if (c == '%') {
            if (i + 1 == exec.size())
                return Error{"The Exec line ends with a lone \"%\"."};
            const char code = exec[++i];
            // %% outside quotes adds one percent sign to the current word and starts a word if
            // none was started.
            if (code == '%') {
                word += '%';
                inWord = true;
            } else if (!isKnownFieldCode(code)) {
                return Error{std::string("The Exec line uses the unknown field code %") + code + "."};
            }
            // A dropped field code leaves no argument behind unless it was part of a longer word.
            continue;
        }
        word += c;
        inWord = true;
    }
    if (quoted)
        return Error{"The Exec line has a quote that is never closed."};
    if (inWord)
        words.push_back(std::move(word));
    // A line holding only field codes or blanks names no program, and this error is what lets
    // callers rely on a first word.
    if (words.empty())
        return Error{"The Exec line names no program."};
    return words;
}

Result<DesktopEntry> parseDesktopEntry(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    bool inEntry = false;
    bool sawEntry = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trimmedLine(text.substr(0, end));
        // Drops the line and its newline; the last line may have no newline.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other group header ends the entry group, so keys of other groups are ignored; a
            // second [Desktop Entry] group would be read into the same map.
            inEntry = line == kEntryGroup;
            sawEntry = sawEntry || inEntry;
            continue;
        }
        size_t equals = line.find('=');
        if (!inEntry || equals == std::string_view::npos)
            continue;
        // Localised keys ("Name[fr]") are of no use here; the first of a repeated key counts.
        std::string key(trimmedLine(line.substr(0, equals)));
        // emplace does nothing when the key is already present.
        values.emplace(std::move(key), unescapedValue(trimmedLine(line.substr(equals + 1))));
    }
    if (!sawEntry)
        return Error{"The file has no [Desktop Entry] group."};

    auto value = [&values](std::string_view key) -> std::string {
        auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    };
    DesktopEntry entry;
    entry.type = value("Type");
    entry.mimeTypes = splitList(value("MimeType"));
    entry.workingFolder = value("Path");
    entry.tryExec = value("TryExec");
    // Only the exact text true hides the entry; any other value, or no Hidden key, leaves it
    // visible.
    entry.hidden = value("Hidden") == "true";
    // The Exec line is parsed only for visible applications, so a broken Exec line in another type
    // of entry or in a hidden file does not fail the parse, and exec stays empty there.
    if (entry.type == "Application" && !entry.hidden) {
        auto exec = splitExecLine(value("Exec"));
        if (!exec)
            return Error{exec.error()};
        entry.exec = std::move(*exec);
    }
    return entry;
}

std::vector<std::filesystem::path> applicationFolders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when it is an absolute path; otherwise HOME's .local/share is
    // used, and with neither set no user folder is listed.
    if (home && *home == '/')
        folders.push_back(std::filesystem::path(home) / "applications");
    else if (const char* user = std::getenv("HOME"); user && *user)
        folders.push_back(std::filesystem::path(user) / ".local/share/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to the usual system folders.
    std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    while (true) {
        size_t end = list.find(':');
        std::string_view folder = list.substr(0, end);
        // Relative entries are not allowed and are passed over.
        if (!folder.empty() && folder.front() == '/')
            folders.push_back(std::filesystem::path(folder) / "applications");
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return folders;
}

std::optional<DesktopEntry> findSchemeHandler(std::string_view scheme,
                                              const std::vector<std::filesystem::path>& folders) {
    // A scheme such as mailto is declared in desktop files as the MIME type
    // x-scheme-handler/mailto.
    const std::string mimeType = "x-scheme-handler/" + std::string(scheme);
    std::set<std::string> seenIds;
    for (const auto& folder : folders) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        // A missing or unreadable folder, or an error during the walk, ends that folder's walk but
        // keeps the files collected so far.
        for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() == ".desktop" && it->is_regular_file(ec))
                files.push_back(it->path());
        }
        // Sorting makes the choice within a folder independent of directory order.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // The desktop id: the path below the folder with "/" written "-".
            std::string id = file.lexically_relative(folder).generic_string();
            std::replace(id.begin(), id.end(), '/', '-');
            // An id seen in an earlier folder hides this file even when the earlier file was
            // rejected as hidden, unparsable or not a handler, because the id is recorded before
            // the file is read.
            if (!seenIds.insert(id).second)
                continue;
            auto text = readSmallFile(file);
            if (!text)
                continue;
            auto entry = parseDesktopEntry(*text);
            if (!entry || entry->hidden || entry->type != "Application" || !entry->handles(mimeType))
                continue;
            // TryExec, when given, must name an installed program as well as the Exec line's
            // program.
            if (!entry->tryExec.empty() && !isInstalled(entry->tryExec))
                continue;
            // exec is not empty here, because parsing succeeded for a visible Application and
            // splitExecLine refuses an empty word list.
            if (!isInstalled(entry->exec.front()))
                continue;
            return std::move(*entry);
        }
    }
    return std::nullopt;
}

} // namespace tolva::platform
