// The layout parse with random skin strings. An input is text, one string a line:
//   2000 -bback,201,0,0,1
//   4000 main,2,0,0,0,1,0,30
// (its number, one blank, its text). The strings become a package of their own,
// which is then read as a skin for every launch mode and layout set.

#include "FuzzCheck.h"
#include "SkinParse.h"
#include "StringPackage.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<uint16_t, std::string> strings;
    while (!text.empty()) {
        std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        uint16_t number = 0;
        auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
        if (error != std::errc() || end == line.data() + line.size() || *end != ' ')
            continue;
        strings[number] = std::string(end + 1, line.data() + line.size());
    }
    auto library = tolva::ResourceLibrary::fromBytes(tolva::fuzz::stringPackage(strings));
    // The image is built to be valid, so a refusal is a fault of the builder or the reader.
    FUZZ_CHECK(library.ok());
    tolva::fuzz::parseAsSkin(*library);
    return 0;
}
