#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolva::platform {

// UTF-16 little-endian bytes to UTF-8. Unpaired surrogates become U+FFFD; a
// trailing odd byte is ignored.
std::string utf16leToUtf8(std::span<const uint8_t> bytes);
// UTF-16 code units to UTF-8, with the same rules.
std::string utf16ToUtf8(std::u16string_view units);
// UTF-8 to UTF-16 little-endian bytes (no terminator). Malformed sequences become U+FFFD.
std::string utf8ToUtf16le(std::string_view text);
// The longest prefix of text that is at most maxBytes long and does not end
// inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

} // namespace tolva::platform
