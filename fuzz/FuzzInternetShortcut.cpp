// Internet Shortcut files in the user's favourites folder, written by any program: the reader
// ends whatever the bytes, and an address it finds is one line of the text.

#include "FuzzCheck.h"

#include "portal/LocalFavourites.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::optional<std::string> address = tolva::shortcutAddress(text)) {
        FUZZ_CHECK(!address->empty());
        FUZZ_CHECK(address->size() <= size);
        FUZZ_CHECK(address->find('\n') == std::string::npos);
        FUZZ_CHECK(text.find(*address) != std::string_view::npos);
    }
    return 0;
}
