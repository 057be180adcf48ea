#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

namespace platform {
class Clipboard;
}

// Small address-text functions shared by the address bar, navigation
// screening and the page cache. All work on plain strings.

// The form used to compare addresses: no scheme (up to and including the first
// "://" when it is not at the start), no leading "www.", no trailing "/".
std::string normaliseAddress(std::string_view address);
// Worth remembering as a typed address: not empty, not starting with "?", and
// holding a "." that is neither its first nor its last character.
bool isStorableAddress(std::string_view text);
// The display form: "http://" in front of a text without "://".
std::string withScheme(std::string_view text);

struct HostPath {
    std::string host;
    std::string path;
    bool operator==(const HostPath&) const = default;
};
// Host and path of an address. A scheme is skipped only when "://" stands at
// position 4 or 5 ("http", "https"); a text without a "/" after its host, or
// starting with "/", is all path.
HostPath splitHostPath(std::string_view address);

// The text after the last "." begins with a picture extension (letter case matters).
bool isPictureFile(std::string_view name);
// The text after the last "." begins with ".url", in any letter case.
bool isShortcutFile(std::string_view name);
// The text begins with "http:/" (letter case matters).
bool startsWithHttp(std::string_view text);
// A file on this machine: an absolute path (the Linux counterpart of a drive
// letter) or a "file:" address, in any letter case.
bool isLocalAddress(std::string_view text);
// A page stored by the page cache in a protected place: below an "ehcac" folder,
// then the base folder, not below "search" or "private", and in a sub-folder of
// the cache folder. Either "/" or "\" separates folders.
bool isCachedPageFile(std::string_view path, std::string_view baseFolderName);
// The characters after the first marker up to the next line feed; empty when
// the marker is absent.
std::string textAfterMarker(std::string_view text, std::string_view marker);

// The clipboard's text when it is shorter than 1000 characters; nothing otherwise.
std::optional<std::string> readClipboardText(platform::Clipboard& clipboard);
// Replaces the clipboard's content with the text.
void writeClipboardText(platform::Clipboard& clipboard, std::string_view text);

// Letter-case-insensitive helpers (ASCII letters only, as addresses compare).
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
std::string trimSpaces(std::string_view text);

} // namespace tolva
