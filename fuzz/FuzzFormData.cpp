// The reference server's reader of portal form data ("e=log&f=l&uid=..."), as a
// request body or query from any client.

#include "FuzzCheck.h"

#include "FormData.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto form = tolva::server::FormData::parse(text);
    for (std::string_view name : {"e", "f", "uid", "wpassw", "url", "des", "id", "", "x"}) {
        // Decoding only ever shortens a value.
        FUZZ_CHECK(form.value(name).size() <= text.size());
        FUZZ_CHECK(form.has(name) || form.value(name).empty());
    }
    return 0;
}
