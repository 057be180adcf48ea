// The reference server's reader of uploaded bookmark files, on whatever bytes a
// user uploads. What it reads must be a well-formed tree, within the server's
// caps, and must write out to a file that reads back to the same favourites: an
// export is how users carry their favourites between installations.

#include "FuzzCheck.h"

#include "BookmarkHtml.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Space at the ends of a name is layout, which a reader may drop.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool sameEntries(const std::vector<tolva::server::TreeEntry>& a,
                 const std::vector<tolva::server::TreeEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].parent != b[i].parent || a[i].isCategory != b[i].isCategory ||
            trimmed(a[i].name) != trimmed(b[i].name) || a[i].url != b[i].url)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const auto file = tolva::server::parseBookmarkFile(html);
    if (!file.problem.empty())
        return 0;
    FUZZ_CHECK(file.entries.size() <= static_cast<size_t>(tolva::server::kMaxImportedEntries));
    for (size_t i = 0; i < file.entries.size(); ++i) {
        const int parent = file.entries[i].parent;
        FUZZ_CHECK(parent >= -1 && parent < static_cast<int>(i));
        FUZZ_CHECK(parent == -1 || file.entries[static_cast<size_t>(parent)].isCategory);
    }
    const std::string written = tolva::server::writeBookmarkFile(file.entries);
    const auto again = tolva::server::parseBookmarkFile(written);
    FUZZ_CHECK(again.problem.empty());
    FUZZ_CHECK(sameEntries(again.entries, file.entries));
    return 0;
}
