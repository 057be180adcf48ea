#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolva::platform {

// A name the server or page suggested, made safe to create in the download
// folder: only its last path part, without control characters, without
// leading dots and spaces (no hidden files, no "." or ".."), at most 240
// bytes with its extension kept; "download" when nothing is left.
std::string safeDownloadName(std::string_view suggested);

// The first of "name", "name (1)", "name (2)"... (before the extension) that
// `taken` says is free, so that no file is ever overwritten silently.
std::string freeDownloadName(std::string_view name, const std::function<bool(const std::string&)>& taken);

// The name a download is written under until it is whole.
inline std::string partialName(const std::string& name) {
    return name + ".part";
}

} // namespace tolva::platform
