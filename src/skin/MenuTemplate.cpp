#include "skin/MenuTemplate.h"

#include "skin/ByteReader.h"

namespace tolva {

namespace {

// Normal template option bits (MF_*).
constexpr uint16_t kMfGrayed = 0x0001;
constexpr uint16_t kMfDisabled = 0x0002;
constexpr uint16_t kMfChecked = 0x0008;
constexpr uint16_t kMfPopup = 0x0010;
constexpr uint16_t kMfEnd = 0x0080;
constexpr uint16_t kMfSeparator = 0x0800;
// Extended template bits.
constexpr uint32_t kMftSeparator = 0x0800;
constexpr uint16_t kExPopup = 0x01;
constexpr uint16_t kExEnd = 0x80;

Error menuError(const std::string& what) {
    return Error{"Menu is damaged: " + what + "."};
}

// Normal template, one level (up to and including the item marked as the last):
//   popup:  WORD flags (MF_POPUP), WCHAR text[]            followed by its own level
//   item:   WORD flags, WORD id, WCHAR text[]
Result<std::vector<MenuItem>> readNormalLevel(ByteReader& in, int depth) {
    if (depth > kMaxMenuDepth)
        return menuError("its submenus nest too deep");
    std::vector<MenuItem> items;
    while (true) {
        MenuItem item;
        auto flags = in.u16();
        if (!flags)
            return menuError("an item runs past the end");
        item.flags = *flags;
        item.state = *flags & (kMfGrayed | kMfDisabled | kMfChecked);
        item.popup = (*flags & kMfPopup) != 0;
        if (!item.popup) {
            auto id = in.u16();
            if (!id)
                return menuError("an item runs past the end");
            item.id = *id;
        }
        auto text = in.utf16z();
        if (!text)
            return menuError("an item's text has no end");
        item.text = std::move(*text);
        // A separator is stored as an item with no text and no identifier.
        item.separator = !item.popup && ((*flags & kMfSeparator) || (item.text.empty() && item.id == 0));
        if (item.popup) {
            auto children = readNormalLevel(in, depth + 1);
            if (!children)
                return Error{children.error()};
            item.children = std::move(children.value());
        }
        items.push_back(std::move(item));
        if (*flags & kMfEnd)
            return items;
    }
}

// Extended template, one level; every item starts on a DWORD boundary:
//   DWORD type, DWORD state, DWORD id, WORD options (0x01 popup, 0x80 last), WCHAR text[]
//   popups then carry DWORD helpId (again DWORD aligned) and their own level.
Result<std::vector<MenuItem>> readExtendedLevel(ByteReader& in, int depth) {
    if (depth > kMaxMenuDepth)
        return menuError("its submenus nest too deep");
    std::vector<MenuItem> items;
    while (true) {
        if (!in.align(4))
            return menuError("an item runs past the end");
        MenuItem item;
        auto type = in.u32(), state = in.u32(), id = in.u32();
        auto options = in.u16();
        if (!options)
            return menuError("an item runs past the end");
        item.type = *type;
        item.state = *state;
        item.id = *id;
        item.flags = *options;
        auto text = in.utf16z();
        if (!text)
            return menuError("an item's text has no end");
        item.text = std::move(*text);
        item.popup = (*options & kExPopup) != 0;
        item.separator = (*type & kMftSeparator) != 0;
        if (item.popup) {
            if (!in.align(4))
                return menuError("a submenu runs past the end");
            auto helpId = in.u32();
            if (!helpId)
                return menuError("a submenu runs past the end");
            item.helpId = *helpId;
            auto children = readExtendedLevel(in, depth + 1);
            if (!children)
                return Error{children.error()};
            item.children = std::move(children.value());
        }
        items.push_back(std::move(item));
        if (*options & kExEnd)
            return items;
    }
}

} // namespace

Result<MenuTemplate> parseMenuTemplate(std::span<const uint8_t> data) {
    ByteReader in(data);
    auto version = in.u16(), offset = in.u16();
    if (!offset)
        return menuError("its header is cut short");
    MenuTemplate menu;
    if (*version == 0) {
        if (!in.skip(*offset))
            return menuError("its header runs past the end");
        if (in.atEnd())
            return menu; // an empty menu
        auto items = readNormalLevel(in, 0);
        if (!items)
            return Error{items.error()};
        menu.items = std::move(items.value());
    } else if (*version == 1) {
        menu.extended = true;
        // The offset counts from the end of the version word.
        if (!in.seek(2 + size_t{*offset}))
            return menuError("its header runs past the end");
        if (in.atEnd())
            return menu;
        auto items = readExtendedLevel(in, 0);
        if (!items)
            return Error{items.error()};
        menu.items = std::move(items.value());
    } else {
        return menuError("its version " + std::to_string(*version) + " is unknown");
    }
    return menu;
}

} // namespace tolva
