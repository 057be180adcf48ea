// The account record of a profile (settings field 40) as any text. The record
// the program writes back must fit its field and read back as itself.

#include "FuzzCheck.h"

#include "settings/ProfileRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = tolva::ProfileRecord::parse(text);
    const std::string written = record.toText();
    FUZZ_CHECK(written.size() <= 133);
    const auto reread = tolva::ProfileRecord::parse(written);
    FUZZ_CHECK(reread.toText() == written);
    // A record that needs no cutting survives whole.
    size_t length = 2;
    bool fits = true;
    for (const std::string* part :
         {&record.userName, &record.identityToken, &record.third, &record.userId, &record.password}) {
        length += 4 + part->size();
        fits = fits && part->size() <= 99 && part->find('\0') == std::string::npos;
    }
    if (fits && length <= 133)
        FUZZ_CHECK(reread == record);
    return 0;
}
