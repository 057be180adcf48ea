// The page cache's mapping of addresses onto its folder, on addresses found in pages. Whatever
// the address, a cache path that is taken stays inside the cache folder.

#include "FuzzCheck.h"

#include "portal/PageCacheFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder that does not exist: nothing on the disk is touched or followed.
    static const tolva::PageCacheConfig config{"http://portal:8080/z1000/", "", "z1000",
                                               "/nonexistent-tolva-fuzz/ehcac/z1000"};
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const auto path = tolva::cachePathOf(address, config);
    if (!path)
        return 0;
    std::string cachePath = *path;
    cachePath.resize(std::min(cachePath.size(), cachePath.find('?')));
    const auto files = tolva::cacheFilesOf(cachePath, config);
    FUZZ_CHECK(!files || tolva::isSafeCachePath(cachePath));
    if (files) {
        for (const auto& file : {files->plain.lexically_normal(), files->scrambled.lexically_normal()}) {
            FUZZ_CHECK(file.string().starts_with(config.cacheFolder.string() + "/"));
            FUZZ_CHECK(file.string().find("/../") == std::string::npos);
        }
    }
    return 0;
}
