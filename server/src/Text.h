#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::server {

// The characters the program allows in user ids and passwords (compared
// upper-cased); the empty text passes.
bool isPortalText(std::string_view text);

// Decodes %XX escapes; a "+" stays a "+" because portal form data carries
// addresses verbatim. Malformed escapes are kept as they are.
std::string percentDecode(std::string_view text);
// Escapes everything except letters, digits and "-._~".
std::string percentEncode(std::string_view text);

std::string htmlEscape(std::string_view text);

// A value that goes into a listing line: line breaks would split the record,
// so they become blanks.
std::string oneLine(std::string_view text);

// A whole decimal number (optional leading "-"), nothing else.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The value of a hexadecimal digit, or -1.
int hexValue(char c);

bool startsWithNoCase(std::string_view text, std::string_view prefix);

// User ids compare without regard to the letter case of A to Z, as the store does.
bool sameUserId(std::string_view a, std::string_view b);
// The user id with A to Z in lower case: one key for every spelling of the id.
std::string userIdKey(std::string_view uid);

// The value of the named cookie in a Cookie header ("a=1; tqsid=..."), if the
// header holds it; only a name at the start of a cookie counts.
std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name);

// Whether the text is well-formed UTF-8 without NUL bytes: what the portal
// stores and sends back. Overlong forms, surrogates and code points beyond
// U+10FFFF are not well-formed.
bool isUtf8Text(std::string_view text);
// The text with every byte that is not part of well-formed UTF-8 replaced by
// U+FFFD and every NUL byte left out.
std::string utf8Text(std::string_view text);
// The address with every byte that is not part of well-formed UTF-8, and
// every control character, written as "%XX": escaped, such bytes keep their
// meaning in an address.
std::string escapedAddress(std::string_view address);
// At most `limit` bytes of the text, never ending inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t limit);

} // namespace tolva::server
