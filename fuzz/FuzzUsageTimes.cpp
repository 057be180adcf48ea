// The usage times file "tqc.ini" as any bytes: a file that reads as a period
// must be written back byte for byte.

#include "FuzzCheck.h"

#include "settings/UsageTimesFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto period = tolva::UsageTimesFile::decode(bytes);
    if (!period.ok() || !period->has_value())
        return 0;
    const std::string written = tolva::UsageTimesFile::encode(**period);
    FUZZ_CHECK(bytes.starts_with(written));
    auto reread = tolva::UsageTimesFile::decode(written);
    FUZZ_CHECK(reread.ok() && *reread == *period);
    return 0;
}
