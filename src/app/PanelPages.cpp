/*
 * Builds the fixed "about:" pages shown in panels, each with its background picture given as a
 * file address under the resource folder's "images", and names the desktop's web page type after
 * the product.
 */
#include "app/PanelPages.h"

namespace tolva {

PanelPages PanelPages::build(const std::filesystem::path& resourceFolder) {
    // The pictures are local files; WebKit needs them as file addresses.
    const std::string images = "file://" + (resourceFolder / "images").string() + "/";
    PanelPages pages;
    pages.blank = "about:<body bgcolor=#FFFFFF scroll=no></body>";
    pages.first = "about:<body leftmargin=0 topmargin=0 background=\"" + images + "1.gif\"></body>";
    pages.second = "about:<body leftmargin=0 topmargin=0 background=\"" + images +
                   "2.gif\"bgcolor=#DEDFDE scroll=no></body>";
    pages.third = pages.second;
    return pages;
}

std::string pageFileTypeName(const std::string& productName) {
    return productName + "Http";
}

} // namespace tolva
