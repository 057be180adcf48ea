#pragma once

#include <string>
#include <string_view>

namespace tolva::server {

// The portal's reply envelope, as the program reads it:
//   "OK\n" body                     a plain reply
//   "OK" N "\n" first second        the body's first N bytes form the first
//                                   section, the rest the second
//   "ER" text                       a failure; the program shows the text
std::string okReply(std::string_view body);
std::string sectionsReply(std::string_view first, std::string_view second);
std::string errorReply(std::string_view text);

// Failure texts the program knows by their wording.
inline constexpr std::string_view kInvalidId = "Invalid Id";
inline constexpr std::string_view kNoEntries = "no entries found";
inline constexpr std::string_view kServerError = "Server error";

} // namespace tolva::server
