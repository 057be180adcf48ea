#pragma once

#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolva {

// The raw 32 bytes of an Ed25519 public key.
using SigningKey = std::array<std::uint8_t, 32>;

// Program files come over plain HTTP, so each carries a detached Ed25519
// signature of its expanded bytes, published beside it ("riredizuvoro.sig").
// Only a file whose signature checks against the key built into the program is
// ever staged or installed.
//
// A signature file is the 64 raw signature bytes, or the same as 128
// hexadecimal digits (surrounding white space allowed), which is what a text
// editor or a mail filter might make of it.
class Signature {
public:
    static constexpr std::size_t kSize = 64;
    // No signature file is larger than its hexadecimal form with a line end.
    static constexpr std::size_t kMaxFileSize = 2 * kSize + 8;

    // The 64 signature bytes of a signature file's content; an error for anything else.
    static Result<std::string> parse(std::string_view content);
    // Whether signature (64 bytes) signs message under key.
    static bool verify(const SigningKey& key, std::string_view message, std::string_view signature);
    // Signs message with an Ed25519 private key in PEM form (the administrator's tool and tests
    // sign with it; the program only ever verifies).
    static Result<std::string> sign(std::string_view privateKeyPem, std::string_view message);
    // The public half of an Ed25519 private key in PEM form.
    static Result<SigningKey> publicKeyOf(std::string_view privateKeyPem);
    // The SHA-256 digest of data as 64 lower-case hexadecimal digits.
    static std::string sha256Hex(std::string_view data);
    // Checks a file against its signature file; says what is wrong when it does not hold.
    static Status verifyFile(const SigningKey& key, const std::filesystem::path& file,
                             const std::filesystem::path& signatureFile);
};

// Reads a whole file of at most maxSize bytes; an error for a missing, unreadable or larger file.
Result<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxSize);

} // namespace tolva
