#pragma once

namespace tolva {

// The members page scripts reach through window.external, by the dispatch
// numbers portal pages were written against.
namespace external_dispatch {
constexpr int kUnknown = -1;
constexpr int kProductTag = 12345;   // a name starting like "riredizuvoro": the two-letter tag
constexpr int kGetUrl = 12346;       // "GetURL": the address last shown in the address bar
constexpr int kGetTitle = 12347;     // "GetTitle": the content page's title
constexpr int kImportExport = 12348; // a name starting like "Importexportfavorites"
constexpr int kAddFavorite = 12349;  // "AddFavorite" (title, URL)
} // namespace external_dispatch

} // namespace tolva
