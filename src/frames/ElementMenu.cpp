/*
 * Builds and adjusts popup menu entries for skin elements. menuEntries turns a menu template into
 * platform entries, addOverflowEntries puts entries for the bar elements the layout could not fit
 * at the top, and applyDocumentRules sets greyed and checked states by the page address. findEntry
 * looks an entry up by command, and trackElementMenu shows entries below an element and tells the
 * layout how the menu closed.
 */
#include "frames/ElementMenu.h"

#include "ids/MenuCommands.h"

#include <algorithm>
#include <array>

namespace tolva {

namespace {

// grayed() and checked() are read once here, so the entry keeps the item's state at conversion
// time.
platform::MenuEntry entryOf(const MenuItem& item) {
    platform::MenuEntry entry;
    entry.text = item.text;
    entry.id = item.id;
    entry.popup = item.popup;
    entry.separator = item.separator;
    entry.grayed = item.grayed();
    entry.checked = item.checked();
    for (const MenuItem& child : item.children)
        entry.children.push_back(entryOf(child));
    return entry;
}

// Depth-first, each entry visited before its children.
template <typename Visit> void forEachEntry(std::vector<platform::MenuEntry>& entries, Visit&& visit) {
    for (platform::MenuEntry& entry : entries) {
        visit(entry);
        forEachEntry(entry.children, visit);
    }
}

// The entries that act on the page, greyed while another program shows it.
constexpr std::array<uint32_t, 7> kPageItems = {kCutItem,       kCopyItem, kPasteItem,         kSendPageItem,
                                                kSelectAllItem, kFindItem, kDefaultBrowserItem};

} // namespace

std::vector<platform::MenuEntry> menuEntries(const MenuTemplate& menu) {
    std::vector<platform::MenuEntry> entries;
    // Only the first item is inspected; when it is a pop-up, any other top-level items are left
    // out.
    if (!menu.items.empty() && menu.items.front().popup) {
        for (const MenuItem& child : menu.items.front().children)
            entries.push_back(entryOf(child));
        return entries;
    }
    for (const MenuItem& item : menu.items)
        entries.push_back(entryOf(item));
    return entries;
}

std::vector<int> overflowingElements(const SkinLayout& layout, int bar) {
    std::vector<int> result;
    const SkinBar* b = layout.bar(bar);
    // A negative firstOverflow means every element fitted.
    if (!b || b->firstOverflow < 0)
        return result;
    // An index not found leaves first at the end, so nothing is listed.
    auto first = std::find(b->elements.begin(), b->elements.end(), b->firstOverflow);
    auto end = b->elements.end();
    // With a "more" element the bar's last element is taken to be it and skipped.
    if (b->hasMore && !b->elements.empty())
        end = std::prev(end);
    for (auto it = first; it < end; ++it) {
        const SkinElement* e = layout.element(*it);
        if (!e || *it == b->lastMarked || !e->visible)
            continue;
        result.push_back(*it);
    }
    return result;
}

std::string overflowLabel(const SkinElement& element, const std::function<std::string(int)>& tooltip) {
    if (!element.label.empty())
        return element.label;
    if (element.hasTooltip && tooltip) {
        std::string text = tooltip(element.tooltipString);
        if (!text.empty())
            return text;
    }
    return element.name;
}

void addOverflowEntries(std::vector<platform::MenuEntry>& entries, const SkinLayout& layout, int bar,
                        const std::function<std::string(int)>& tooltip) {
    std::vector<int> overflow = overflowingElements(layout, bar);
    if (overflow.empty())
        return;
    std::vector<platform::MenuEntry> added;
    for (int index : overflow) {
        // Example: element 5 gets command kFirstOverflowCommand + 5; the first element whose
        // command would pass kLastOverflowCommand ends the list.
        uint32_t id = kFirstOverflowCommand + static_cast<uint32_t>(index);
        if (id > kLastOverflowCommand)
            break;
        platform::MenuEntry entry;
        // The element exists, since overflowingElements skips indices the layout does not know.
        entry.text = overflowLabel(*layout.element(index), tooltip);
        entry.id = id;
        added.push_back(std::move(entry));
    }
    platform::MenuEntry separator;
    separator.separator = true;
    added.push_back(separator);
    entries.insert(entries.begin(), added.begin(), added.end());
}

bool isOfficeDocument(std::string_view address) {
    // A plain, case-sensitive substring test anywhere in the address: ".XLS" does not match.
    for (std::string_view mark : {".xls", ".xlt", ".ppt", ".pps", ".ppa", "file:///"}) {
        if (address.find(mark) != std::string_view::npos)
            return true;
    }
    return false;
}

void applyDocumentRules(std::vector<platform::MenuEntry>& entries, std::string_view address,
                        TextSize textSize, bool pageOption) {
    if (!isOfficeDocument(address)) {
        // Outside office documents the page-option entry is only ever enabled here, never greyed,
        // and keeps its template state when pageOption is off.
        forEachEntry(entries, [&](platform::MenuEntry& e) {
            if (e.id == kPasteItem)
                e.grayed = true;
            else if (e.id == kPageOptionItem && pageOption)
                e.grayed = false;
        });
        return;
    }
    forEachEntry(entries, [&](platform::MenuEntry& e) {
        if (e.id == kSmallLayoutItem)
            e.checked = textSize == TextSize::Small;
        else if (e.id == kLargeLayoutItem)
            e.checked = textSize == TextSize::Large;
        else if (std::find(kPageItems.begin(), kPageItems.end(), e.id) != kPageItems.end())
            e.grayed = true;
        else if (e.id >= kFirstZoomItem && e.id <= kLastZoomItem) {
            e.grayed = true;
            e.checked = false;
        }
    });
}

platform::MenuEntry* findEntry(std::vector<platform::MenuEntry>& entries, uint32_t id) {
    for (platform::MenuEntry& entry : entries) {
        // Pop-ups and separators never match, but their children are searched; the first match
        // depth-first wins.
        if (!entry.popup && !entry.separator && entry.id == id)
            return &entry;
        if (platform::MenuEntry* found = findEntry(entry.children, id))
            return found;
    }
    return nullptr;
}

std::optional<uint32_t> trackElementMenu(platform::PopupMenus& menus, platform::Window& window,
                                         SkinLayout& layout, int elementIndex,
                                         const std::vector<platform::MenuEntry>& entries) {
    Rect frame = window.frameRect();
    Rect rect = layout.elementRect(elementIndex);
    // The element's rectangle is relative to the frame, so the frame's origin is added to place
    // the menu at the element's bottom-left corner.
    Point at{frame.left + rect.left, frame.top + rect.bottom};
    platform::MenuOutcome outcome = menus.track(window, entries, at);
    // The pointer is taken back into frame coordinates to test it against the element's rectangle.
    Point pointer{outcome.pointer.x - frame.left, outcome.pointer.y - frame.top};
    // A menu left by an entry or by a key while the pointer rests on the
    // button lets the next click open it again.
    layout.menuClosed(elementIndex, outcome.closedByClick && contains(rect, pointer));
    return outcome.command;
}

} // namespace tolva
