#pragma once

#include <string>
#include <string_view>

namespace tolva::server {

// Passwords arrive in the clear (the program's wire format) but are kept only
// as SHA-256 over a random per-user salt followed by the password. One round
// keeps a login cheap; the store holds no passwords to leak.
struct PasswordHash {
    std::string salt; // 16 random bytes
    std::string hash; // 32 bytes
};

PasswordHash hashPassword(std::string_view password);
bool passwordMatches(const PasswordHash& stored, std::string_view password);

// The SHA-256 digest of the bytes (32 bytes).
std::string sha256(std::string_view bytes);

// `length` characters drawn from `alphabet` with a cryptographic generator.
std::string randomText(std::size_t length, std::string_view alphabet);

} // namespace tolva::server
