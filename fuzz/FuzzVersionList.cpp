// The download area's version list as any bytes: what parses holds version numbers and
// digests of the expected shape, and writing it out reads back to the same list.

#include "FuzzCheck.h"

#include "workers/VersionList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto list = tolva::VersionList::parse(bytes);
    if (!list.ok())
        return 0;
    FUZZ_CHECK(!list->programVersion.empty() && list->programVersion.size() <= 9);
    FUZZ_CHECK(!list->updaterVersion.empty() && list->updaterVersion.size() <= 9);
    FUZZ_CHECK(list->programDigest.empty() || list->programDigest.size() == 64);
    FUZZ_CHECK(list->updaterDigest.empty() || list->updaterDigest.size() == 64);
    auto again = tolva::VersionList::parse(tolva::VersionList::format(*list));
    FUZZ_CHECK(again.ok() && *again == *list);
    return 0;
}
