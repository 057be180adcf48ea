#pragma once

#include <string>
#include <string_view>

namespace tolva::server {

// A header value with its encoded words ("=?charset?B?...?=" and "=?charset?Q?...?=") decoded, as
// well-formed UTF-8 for the inbox (which still escapes it for HTML).
//
// UTF-8, US-ASCII and ISO-8859-1 (with its usual names, and Windows-1252, which mailers label as
// ISO-8859-1 anyway) are understood. White space between two encoded words is no part of the text,
// and adjacent words of one charset are joined before they are read, so that a character a mailer
// split across two words comes out whole. A word in an unknown charset, or one that is not
// well-formed, stays as it was written; bytes that are not well-formed UTF-8 become U+FFFD.
std::string decodeEncodedWords(std::string_view value);

} // namespace tolva::server
