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

bool startsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace tolva::server
