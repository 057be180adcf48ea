/*
 * Creates, checks and seals password hashes with OpenSSL. hashPassword draws a 16-byte salt and
 * runs PBKDF2-HMAC-SHA256 over it. passwordMatches recomputes the digest in the form the stored
 * record names and compares it with the stored one. A count of 0 selects one salted SHA-256 round
 * instead of PBKDF2. A failure of the random generator or of any digest call aborts the process
 * rather than return a weaker value.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

namespace tolva::server {

namespace {

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        // Without a working generator every salt and token would be guessable.
        std::abort();
    }
    return bytes;
}

// The salt is hashed ahead of the password in one pass, so an empty salt gives the plain SHA-256
// that sha256 relies on.
std::string saltedSha256(std::string_view salt, std::string_view password) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool ok = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
              EVP_DigestUpdate(context, salt.data(), salt.size()) == 1 &&
              EVP_DigestUpdate(context, password.data(), password.size()) == 1 &&
              EVP_DigestFinal_ex(context, digest, &size) == 1;
    EVP_MD_CTX_free(context);
    if (!ok)
        std::abort();
    return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string pbkdf2(std::string_view salt, std::string_view password, std::int64_t iterations) {
    unsigned char digest[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), sizeof digest, digest) != 1)
        std::abort();
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// Count 0 picks the single salted round; any other count runs PBKDF2 with exactly that many
// rounds.
std::string digestOf(const PasswordHash& shape, std::string_view password) {
    return shape.iterations == 0 ? saltedSha256(shape.salt, password)
                                 : pbkdf2(shape.salt, password, shape.iterations);
}

} // namespace

PasswordHash hashPassword(std::string_view password, std::int64_t iterations) {
    PasswordHash result;
    result.salt = randomBytes(16);
    result.iterations = iterations;
    result.hash = pbkdf2(result.salt, password, iterations);
    return result;
}

bool passwordMatches(const PasswordHash& stored, std::string_view password) {
    // A count no server wrote would make one check take forever.
    if (stored.iterations < 0 || stored.iterations > 100 * kDefaultPasswordIterations)
        return false;
    std::string candidate = digestOf(stored, password);
    // The sizes are checked first because CRYPTO_memcmp compares a fixed length; its running time
    // does not depend on where the bytes first differ.
    return candidate.size() == stored.hash.size() &&
           CRYPTO_memcmp(candidate.data(), stored.hash.data(), candidate.size()) == 0;
}

std::string sealedSecret(std::string_view secret, std::int64_t iterations) {
    if (secret.empty())
        return {};
    PasswordHash hash = hashPassword(secret, iterations);
    // With 600000 rounds the value is "600000$" followed by 48 raw bytes: 16 of salt, then 32 of
    // hash.
    return std::to_string(iterations) + "$" + hash.salt + hash.hash;
}

std::string sha256(std::string_view bytes) {
    return saltedSha256({}, bytes);
}

std::string randomText(std::size_t length, std::string_view alphabet) {
    std::string bytes = randomBytes(length);
    std::string text;
    text.reserve(length);
    for (unsigned char b : bytes)
        text.push_back(alphabet[b % alphabet.size()]);
    return text;
}

} // namespace tolva::server
