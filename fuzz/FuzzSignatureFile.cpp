// A downloaded signature file as any bytes: what parses is exactly 64 bytes,
// and its hexadecimal form parses back to the same bytes.

#include "FuzzCheck.h"

#include "workers/Signature.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto signature = tolva::Signature::parse(bytes);
    if (!signature.ok())
        return 0;
    FUZZ_CHECK(signature->size() == tolva::Signature::kSize);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : *signature) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    auto reparsed = tolva::Signature::parse(hex + "\n");
    FUZZ_CHECK(reparsed.ok() && *reparsed == *signature);
    return 0;
}
