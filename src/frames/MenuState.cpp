#include "frames/MenuState.h"

#include "frames/ElementMenu.h"
#include "frames/FrameCommands.h"
#include "ids/MenuCommands.h"

namespace tolva {

namespace {

template <typename Visit> void forEachEntry(std::vector<platform::MenuEntry>& entries, Visit&& visit) {
    for (platform::MenuEntry& entry : entries) {
        if (!entry.popup && !entry.separator)
            visit(entry);
        forEachEntry(entry.children, visit);
    }
}

} // namespace

void applyMenuState(std::vector<platform::MenuEntry>& entries, const MenuContext& c) {
    const bool office = isOfficeDocument(c.address);
    const std::optional<uint32_t> zoomItem =
        c.zoomLevel ? std::optional(zoomItemOfLevel(*c.zoomLevel)) : std::nullopt;
    const size_t skinDot = c.skinFileName.rfind('.');
    forEachEntry(entries, [&](platform::MenuEntry& e) {
        const uint32_t id = e.id;
        if (id >= kFirstZoomItem && id <= kLastZoomItem) {
            // The check mark follows the zoom the page really has.
            e.checked = !office && zoomItem == id;
            e.grayed = office || !c.zoomLevel;
        } else if (id == kSmallLayoutItem) {
            e.checked = c.textSize == TextSize::Small;
            e.grayed = !c.hasSmallLayout;
        } else if (id == kLargeLayoutItem) {
            e.checked = c.textSize == TextSize::Large;
        } else if (id == kBlockPopupsItem) {
            e.checked = c.popupBlocker;
        } else if (id == kAllowPopupsItem) {
            e.checked = !c.popupBlocker;
        } else if (const LanguageSwitch* s = languageSwitchForItem(id)) {
            const bool current = skinDot != std::string::npos && skinDot == s->skinDotIndex;
            e.checked = current;
            e.grayed = current;
        } else if (id == kNewWindowItem) {
            e.grayed = c.restrictedBrowsing;
        } else if (id == kSignOutItem) {
            e.grayed = !c.loggedIn;
        } else if (id == kSkinChooserItem) {
            e.grayed = !c.skinDownloadsAvailable;
        } else if (id == kSkinGalleryItem || id == kLanguageGalleryItem) {
            e.grayed = !(c.online && c.skinDownloadsAvailable);
        } else if (id == kDefaultBrowserItem) {
            e.grayed = c.isDefaultBrowser;
        } else if (id == kViewSourceItem || id == kAddBookmarkItem) {
            e.grayed = false;
        }
    });
    // The page commands last: an office document greys them whatever the rules above said.
    applyDocumentRules(entries, c.address, c.textSize, c.loggedIn);
}

} // namespace tolva
