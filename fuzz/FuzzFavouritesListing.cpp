// The favourites listing and the buddy lists as the portal (or anything posing as it) sends
// them: every record read must come from the text, and nothing is read past its end.

#include "FuzzCheck.h"

#include "portal/FavouritesListing.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const tolva::FavouriteRecord& record : tolva::parseFavouritesListing(text)) {
        // Each value is one line of the text.
        FUZZ_CHECK(record.name.find('\n') == std::string::npos);
        FUZZ_CHECK(record.address.find('\n') == std::string::npos);
        FUZZ_CHECK(record.name.size() <= size && record.address.size() <= size);
        if (record.kind == tolva::FavouriteRecord::Kind::Buddy)
            FUZZ_CHECK(!record.buddyId.empty());
        else
            FUZZ_CHECK(record.buddyId.empty());
        if (record.kind == tolva::FavouriteRecord::Kind::Link)
            FUZZ_CHECK(!record.address.empty());
    }
    const tolva::BuddyLists lists = tolva::parseBuddyLists(text);
    FUZZ_CHECK((lists.namedBy.size() + lists.own.size()) * 4 <= size + 4);
    return 0;
}
