#pragma once

#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/Menu.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tolva::platform {

// An item of a tree control; 0 is the invisible root (and "no item").
using TreeItem = uint64_t;
inline constexpr TreeItem kTreeRoot = 0;

// What the user does to a tree.
struct TreeEvents {
    std::function<void(TreeItem)> expanding;   // a folder opens (before its children show)
    std::function<void(TreeItem)> activated;   // double click or Enter
    std::function<void(TreeItem)> contextMenu; // right click (the item is selected first)
    std::function<void(TreeItem)> deleteKey;   // the Delete key on the selected item
};

// A tree view of a template dialog, filled by the program level by level.
// UI thread only.
class TreeControl {
public:
    virtual ~TreeControl() = default;

    // The images come from a strip of square cells; `mask` is the transparent colour.
    virtual void setImages(const Dib& strip, int cellSize, Colour mask) = 0;
    virtual void setEvents(TreeEvents events) = 0;
    // A folder shows `openImage` while expanded and can be expanded before it has children.
    virtual TreeItem insert(TreeItem parent, std::string_view text, int image, int openImage,
                            bool folder) = 0;
    virtual void remove(TreeItem item) = 0;
    virtual void removeChildren(TreeItem item) = 0;
    virtual TreeItem selected() const = 0;
    virtual void select(TreeItem item) = 0;
    virtual void expand(TreeItem item) = 0;
    virtual std::vector<TreeItem> children(TreeItem item) const = 0;
    // Shows a popup menu under the pointer, 10 pixels lower, and waits: the chosen command.
    virtual std::optional<uint32_t> popupMenu(const std::vector<MenuEntry>& entries) = 0;
};

} // namespace tolva::platform
