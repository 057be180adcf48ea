#include "platform/DownloadName.h"

namespace tolva::platform {

namespace {

constexpr size_t kMaxNameBytes = 240;
constexpr std::string_view kFallbackName = "download";

// Where the extension starts ("archive.tar.gz" keeps ".tar.gz"); npos: none.
size_t extensionStart(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string_view::npos;
    size_t before = name.rfind('.', dot - 1);
    if (before != std::string_view::npos && before > 0 && name.substr(before, dot - before) == ".tar")
        return before;
    return dot;
}

// Cuts UTF-8 text to at most `bytes` without splitting a character.
std::string_view cutUtf8(std::string_view text, size_t bytes) {
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Leading dots would hide the file (or name "." and ".."); trailing dots and
// spaces are lost by some file systems the file may be copied to.
void trimDotsAndSpaces(std::string& name) {
    size_t first = name.find_first_not_of(". ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
}

} // namespace

std::string safeDownloadName(std::string_view suggested) {
    // Only the last path part, whichever separator the sender used.
    size_t slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos)
        suggested = suggested.substr(slash + 1);
    std::string name;
    for (char c : suggested) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            continue;
        name += c;
    }
    trimDotsAndSpaces(name);
    if (name.size() > kMaxNameBytes) {
        size_t ext = extensionStart(name);
        std::string_view extension =
            ext != std::string::npos && name.size() - ext < 32 ? std::string_view(name).substr(ext) : "";
        std::string stem(cutUtf8(name, kMaxNameBytes - extension.size()));
        name = stem + std::string(extension);
        // The cut may have left a space or dot at the end.
        trimDotsAndSpaces(name);
    }
    return name.empty() ? std::string(kFallbackName) : name;
}

std::string freeDownloadName(std::string_view name, const std::function<bool(const std::string&)>& taken) {
    std::string candidate(name);
    if (!taken(candidate))
        return candidate;
    size_t ext = extensionStart(name);
    std::string_view stem = ext == std::string_view::npos ? name : name.substr(0, ext);
    std::string_view extension = ext == std::string_view::npos ? std::string_view() : name.substr(ext);
    for (int n = 1;; ++n) {
        candidate = std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace tolva::platform
