/*
 * Plain string helpers for addresses and file names, with thin clipboard wrappers.
 * Case-insensitive comparisons fold ASCII letters only, through lowerAscii. normaliseAddress gives
 * the form used to compare addresses and withScheme the form shown, while the remaining helpers
 * classify a text by its prefix, its last extension or the folders in its path.
 */
#include "frames/UrlUtils.h"

#include "platform/Clipboard.h"

#include <algorithm>

namespace tolva {
namespace {

char lowerAscii(char c) {
    // Only 'A'..'Z' are lowered; every other byte, including non-ASCII ones, compares as it is.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The part after the last "." including the dot, or empty when there is none.
std::string_view lastExtension(std::string_view name) {
    // "a.b.jpg" gives ".jpg"; "readme" gives an empty view.
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string withBackslashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string trimSpaces(std::string_view text) {
    // Only spaces are trimmed, not tabs; a text of spaces alone gives an empty string.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string normaliseAddress(std::string_view address) {
    size_t scheme = address.find("://");
    if (scheme != std::string_view::npos && scheme > 0)
        address.remove_prefix(scheme + 3);
    if (address.starts_with("www."))
        address.remove_prefix(4);
    if (address.ends_with('/'))
        address.remove_suffix(1);
    return std::string(address);
}

bool isStorableAddress(std::string_view text) {
    if (text.empty() || text.front() == '?')
        return false;
    size_t dot = text.find('.');
    // Only the first "." is checked: "a.b" passes, ".com" and "abc." fail, and "?q=a.b" fails on
    // its leading "?".
    return dot != std::string_view::npos && dot != 0 && dot != text.size() - 1;
}

std::string withScheme(std::string_view text) {
    if (text.find("://") != std::string_view::npos)
        return std::string(text);
    return "http://" + std::string(text);
}

HostPath splitHostPath(std::string_view address) {
    size_t scheme = address.find("://");
    bool hasScheme = scheme == 4 || scheme == 5;
    if (hasScheme)
        address.remove_prefix(scheme + 3);
    size_t slash = address.find('/');
    if (slash == std::string_view::npos)
        return hasScheme ? HostPath{std::string(address), {}} : HostPath{{}, std::string(address)};
    if (slash == 0 && !hasScheme)
        return HostPath{{}, std::string(address)};
    return HostPath{std::string(address.substr(0, slash)), std::string(address.substr(slash + 1))};
}

bool isPictureFile(std::string_view name) {
    std::string_view extension = lastExtension(name);
    // The extension only has to begin with a picture extension, so "pic.jpg?x" counts, while
    // ".JPG" does not.
    for (std::string_view picture : {".jpeg", ".jpg", ".gif", ".bmp", ".png"})
        if (extension.starts_with(picture))
            return true;
    return false;
}

bool isShortcutFile(std::string_view name) {
    return startsWithIgnoringCase(lastExtension(name), ".url");
}

bool startsWithHttp(std::string_view text) {
    return text.starts_with("http:/");
}

bool isLocalAddress(std::string_view text) {
    return text.starts_with('/') || startsWithIgnoringCase(text, "file:");
}

bool isCachedPageFile(std::string_view path, std::string_view baseFolderName) {
    // Turning "/" into "\" lets one search handle both separators.
    const std::string p = withBackslashes(path);
    size_t cache = p.find("\\ehcac\\");
    if (cache == std::string::npos)
        return false;
    // Seven is the length of the "\ehcac\" marker, so the rest begins after its closing separator.
    size_t afterCache = cache + 7;
    std::string_view rest = std::string_view(p).substr(afterCache);
    if (rest.find(baseFolderName) == std::string_view::npos ||
        rest.find("\\search\\") != std::string_view::npos ||
        rest.find("\\private\\") != std::string_view::npos)
        return false;
    size_t firstSeparator = p.find('\\', afterCache);
    size_t lastSeparator = p.rfind('\\');
    // At least two more separators must follow the marker: "\ehcac\base\page.htm" fails,
    // "\ehcac\base\sub\page.htm" passes.
    return firstSeparator != std::string::npos && firstSeparator < lastSeparator;
}

std::string textAfterMarker(std::string_view text, std::string_view marker) {
    size_t at = text.find(marker);
    if (at == std::string_view::npos)
        return {};
    std::string_view rest = text.substr(at + marker.size());
    // Without a following line feed the text runs to the end; a "\r" before the line feed stays in
    // the result.
    return std::string(rest.substr(0, rest.find('\n')));
}

std::optional<std::string> readClipboardText(platform::Clipboard& clipboard) {
    constexpr size_t kLongest = 999;
    auto text = clipboard.text();
    // A text over 999 characters gives nothing rather than being cut.
    if (!text || text->size() > kLongest)
        return std::nullopt;
    return text;
}

void writeClipboardText(platform::Clipboard& clipboard, std::string_view text) {
    clipboard.setText(text);
}

} // namespace tolva
