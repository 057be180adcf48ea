// The registry store's ".reg" reader, and its writer as seen by the reader.
//
// The input is read as a store file: whatever loads must save to a text that
// loads again and saves the same (a store the program wrote and cannot read back
// would be moved aside as damaged at the next start, losing the user's values).
// The input is also cut at its zero bytes into value texts, which are stored the
// way the program stores typed addresses: each must read back unchanged.

#include "FuzzCheck.h"

#include "platform/MemoryRegistry.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using tolva::platform::MemoryRegistry;
using tolva::platform::RegistryValue;
using tolva::platform::RootKey;

void checkSavedStoreLoads(const MemoryRegistry& registry) {
    const std::string saved = registry.toRegText();
    MemoryRegistry reloaded;
    tolva::Status status = reloaded.loadRegText(saved);
    if (!status.ok())
        std::fprintf(stderr, "saved store:\n%s\nreload: %s\n", saved.c_str(), status.error().c_str());
    FUZZ_CHECK(status.ok());
    FUZZ_CHECK(reloaded.toRegText() == saved);
}

// Valid UTF-8: what a text field of the toolkit can hand the program. (The input
// is cut at zero bytes, so the texts hold none.)
bool isToolkitText(std::string_view text) {
    using namespace tolva::platform;
    const std::string units = utf8ToUtf16le(text);
    return utf16leToUtf8({reinterpret_cast<const uint8_t*>(units.data()), units.size()}) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    MemoryRegistry loaded;
    if (loaded.loadRegText(input).ok())
        checkSavedStoreLoads(loaded);

    MemoryRegistry written;
    constexpr std::string_view kPath = "Software\\Tolva\\TypedURLs";
    std::string_view rest = input;
    for (int number = 0; number < 16 && !rest.empty(); ++number) {
        std::string_view text = rest.substr(0, rest.find('\0'));
        rest.remove_prefix(std::min(rest.size(), text.size() + 1));
        RegistryValue value = number % 2 == 0 ? RegistryValue::string(std::string(text))
                                              : RegistryValue::expandString(std::string(text));
        FUZZ_CHECK(written.setValue(RootKey::CurrentUser, kPath, "url" + std::to_string(number), value).ok());
    }
    MemoryRegistry reread;
    FUZZ_CHECK(reread.loadRegText(written.toRegText()).ok());
    for (const std::string& name : written.valueNames(RootKey::CurrentUser, kPath)) {
        auto before = written.queryValue(RootKey::CurrentUser, kPath, name);
        auto after = reread.queryValue(RootKey::CurrentUser, kPath, name);
        FUZZ_CHECK(after.has_value());
        if (isToolkitText(before->text))
            FUZZ_CHECK(*after == *before);
    }
    return 0;
}
