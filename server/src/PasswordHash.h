#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolva::server {

// Passwords arrive in the clear (the program's wire format) but are kept only
// as PBKDF2-HMAC-SHA256 over a random per-user salt, with an iteration count
// that makes each guess cost a quarter of a second of a processor: a copy of
// the store gives up its passwords only slowly. The count is stored with each
// hash, so that an operator may raise it; a hash made with fewer rounds than
// the server's (or the single salted SHA-256 of old, count 0) is replaced at
// the account's next good sign-in.
inline constexpr std::int64_t kDefaultPasswordIterations = 600000;
// Fewer rounds than this make a hash too cheap to count as slow.
inline constexpr std::int64_t kMinimumPasswordIterations = 1000;

struct PasswordHash {
    std::string salt;            // 16 random bytes
    std::string hash;            // 32 bytes
    std::int64_t iterations = 0; // 0: one round of SHA-256 over salt and password
};

PasswordHash hashPassword(std::string_view password, std::int64_t iterations);
bool passwordMatches(const PasswordHash& stored, std::string_view password);

// A secret kept only as its slow hash, in one value: the decimal iteration
// count, "$", the 16-byte salt and the 32-byte hash. Empty for an empty secret.
std::string sealedSecret(std::string_view secret, std::int64_t iterations);

// The SHA-256 digest of the bytes (32 bytes).
std::string sha256(std::string_view bytes);

// `length` characters drawn from `alphabet` with a cryptographic generator.
std::string randomText(std::size_t length, std::string_view alphabet);

} // namespace tolva::server
