// The reference server's reader of uploaded bookmark files, as the favourites
// servlet calls it, on a database of the target's own. What it stores must
// export to a file that imports to the same favourites again: an export is how
// users carry their favourites between installations.

#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include "BookmarkHtml.h"
#include "Database.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

tolva::server::Connection& connection() {
    static tolva::server::Database database;
    static const bool opened = [] {
        std::string error = database.open((tolva::fuzz::scratchFolder() / "portal.sqlite").string());
        if (!error.empty())
            std::fprintf(stderr, "%s\n", error.c_str());
        return error.empty();
    }();
    FUZZ_CHECK(opened);
    return database.connection();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    auto& db = connection();
    auto added = tolva::server::importBookmarks(db, "first", html);
    FUZZ_CHECK(added.has_value() && *added <= tolva::server::kMaxImportedEntries);
    const std::string exported = tolva::server::exportBookmarks(db, "first");
    FUZZ_CHECK(tolva::server::importBookmarks(db, "second", exported) == added);
    FUZZ_CHECK(tolva::server::exportBookmarks(db, "second") == exported);
    FUZZ_CHECK(db.exec("DELETE FROM items"));
    return 0;
}
