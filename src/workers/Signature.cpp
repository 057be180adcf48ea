/*
 * Makes and checks Ed25519 signatures through OpenSSL's EVP interface. verifyFile joins the steps:
 * readWholeFile loads the signature file and the signed file under separate size limits, parse
 * turns the signature text into raw bytes, and verify checks them with the raw public key. sign
 * and publicKeyOf start from a PEM private key that readPrivateKey accepts only when it is
 * Ed25519. sha256Hex is a separate helper giving a lowercase hex digest.
 */
#include "workers/Signature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <memory>

namespace tolva {
namespace {

// Program files stay far below this; it bounds what one check reads into memory.
constexpr std::size_t kMaxSignedFileSize = 256u << 20;

// Each deleter lets a unique_ptr release its OpenSSL object on every return path.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyDeleter> readPrivateKey(std::string_view pem) {
    // The memory BIO reads the PEM text in place, without a copy, so pem must outlive it.
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    // Null for text holding no readable private key, and for a key of any type but Ed25519.
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Result<std::string> Signature::parse(std::string_view content) {
    // Exactly kSize bytes are taken as the raw signature before any trimming, even when they
    // happen to be text.
    if (content.size() == kSize)
        return std::string(content);
    // Whitespace at either end, such as a final newline, is trimmed before the hex length is
    // checked.
    while (!content.empty() && std::string_view(" \t\r\n").find(content.back()) != std::string_view::npos)
        content.remove_suffix(1);
    while (!content.empty() && std::string_view(" \t\r\n").find(content.front()) != std::string_view::npos)
        content.remove_prefix(1);
    if (content.size() != 2 * kSize)
        return Error{"The signature is not 64 bytes or 128 hexadecimal digits."};
    std::string bytes;
    for (std::size_t i = 0; i < content.size(); i += 2) {
        int high = hexDigit(content[i]);
        int low = hexDigit(content[i + 1]);
        if (high < 0 || low < 0)
            return Error{"The signature holds a character that is no hexadecimal digit."};
        // The first digit of each pair is the high half: "0aFF" gives the bytes 0x0a and 0xff.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

bool Signature::verify(const SigningKey& key, std::string_view message, std::string_view signature) {
    if (signature.size() != kSize)
        return false;
    std::unique_ptr<EVP_PKEY, KeyDeleter> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!publicKey || !context)
        return false;
    // Ed25519 signs the message itself: no digest is named, and the whole message goes in at once.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // Only a result of 1 is a match; a mismatch and an OpenSSL error both give false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

Result<std::string> Signature::sign(std::string_view privateKeyPem, std::string_view message) {
    auto key = readPrivateKey(privateKeyPem);
    if (!key)
        return Error{"The signing key is no Ed25519 private key in PEM form."};
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    std::string signature(kSize, '\0');
    // length goes in as the buffer size and comes back as the bytes written, which must be exactly
    // kSize.
    size_t length = signature.size();
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
        length != kSize)
        return Error{"The signature could not be made."};
    return signature;
}

Result<SigningKey> Signature::publicKeyOf(std::string_view privateKeyPem) {
    auto key = readPrivateKey(privateKeyPem);
    SigningKey raw{};
    size_t length = raw.size();
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &length) != 1 || length != raw.size())
        return Error{"The signing key is no Ed25519 private key in PEM form."};
    return raw;
}

Status Signature::verifyFile(const SigningKey& key, const std::filesystem::path& file,
                             const std::filesystem::path& signatureFile) {
    // The signature is read and parsed first, so a missing or malformed one is reported without
    // loading a signed file of up to kMaxSignedFileSize bytes.
    auto signatureText = readWholeFile(signatureFile, kMaxFileSize);
    if (!signatureText.ok())
        return Error{"No signature for " + file.filename().string() + ": " + signatureText.error()};
    auto signature = parse(*signatureText);
    if (!signature.ok())
        return Error{signatureFile.filename().string() + ": " + signature.error()};
    auto content = readWholeFile(file, kMaxSignedFileSize);
    if (!content.ok())
        return Error{content.error()};
    if (!verify(key, *content, *signature))
        return Error{"The signature of " + file.filename().string() + " does not match its content."};
    return {};
}

std::string Signature::sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string rather than an error.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: the byte 0xa7 becomes "a7", and a 32-byte SHA-256 digest gives 64
        // characters.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

Result<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxSize) {
    std::error_code ec;
    // The size is checked before any allocation, so an oversized file is refused unread; a missing
    // file fails here with the system's message.
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Error{"Cannot read " + path.string() + ": " + ec.message()};
    if (size > maxSize)
        return Error{path.string() + " is larger than " + std::to_string(maxSize) + " bytes."};
    std::ifstream in(path, std::ios::binary);
    std::string content(static_cast<std::size_t>(size), '\0');
    // The read must deliver every byte file_size counted; a file that shrank in between fails
    // here.
    if (!in || !in.read(content.data(), static_cast<std::streamsize>(size)))
        return Error{"Cannot read " + path.string() + "."};
    return content;
}

} // namespace tolva
