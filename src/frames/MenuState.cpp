#include "frames/MenuState.h"

#include "frames/ElementMenu.h"
#include "frames/FrameCommands.h"
#include "ids/MenuCommands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tolva {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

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
    // Only the name counts: the package may have been loaded from any folder.
    const std::string language = lowerCase(std::filesystem::path(c.languageFile).filename().string());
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
            // The language whose texts the menu shows is the one ticked, and choosing it again
            // would change nothing.
            const bool current = language == s->languageFile;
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
