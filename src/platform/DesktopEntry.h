#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::platform {

// One installed application as the desktop describes it: the "[Desktop Entry]" group of a
// ".desktop" file under an "applications" folder of the XDG data folders.
//
//   [Desktop Entry]
//   Type=Application
//   Exec=pidgin --uri %u        program and arguments; field codes (%u, %f, ...) stand for what
//                               the desktop hands over and are dropped, "%%" is one "%"
//   MimeType=x-scheme-handler/aim;text/plain;
//   Path=/opt/pidgin            the folder to start in (optional)
//   TryExec=pidgin              installed only when this program exists (optional)
//   Hidden=true                 the entry counts as deleted
struct DesktopEntry {
    std::string type;
    std::vector<std::string> exec; // the program, then its arguments, field codes removed
    std::vector<std::string> mimeTypes;
    std::string workingFolder;
    std::string tryExec;
    bool hidden = false;

    bool handles(std::string_view mimeType) const;
};

// Reads a desktop file's text. Fails, with a sentence saying why, on an entry without an
// "[Desktop Entry]" group, an Application without a usable Exec line, or an Exec line that
// breaks the quoting rules or uses a field code the format does not know.
Result<DesktopEntry> parseDesktopEntry(std::string_view text);

// Splits an Exec value (after the general escapes \s \n \t \r \\ were undone) into the program
// and its arguments: words are separated by blanks; a word in double quotes may hold blanks, and
// there "\"", "\`", "\$" and "\\" stand for the character after the backslash.
Result<std::vector<std::string>> splitExecLine(std::string_view exec);

// The folders applications are installed in, most important first: $XDG_DATA_HOME/applications
// (~/.local/share when unset), then each of $XDG_DATA_DIRS (/usr/local/share:/usr/share when
// unset) with "/applications".
std::vector<std::filesystem::path> applicationFolders();

// The first installed application that declares itself the handler of the address scheme
// ("x-scheme-handler/<scheme>"): folders in the order given, files by name within one. A file
// of the same desktop id in an earlier folder hides later ones (a user's copy, say, that sets
// Hidden); entries whose program (or TryExec) is not installed are passed over.
std::optional<DesktopEntry> findSchemeHandler(std::string_view scheme,
                                              const std::vector<std::filesystem::path>& folders);

} // namespace tolva::platform
