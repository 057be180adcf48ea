#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Window.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {
struct Dib;
}

namespace tolva::platform {

// A handle to one item of a SkinTree; 0 is no item.
using TreeItem = std::uint64_t;
constexpr TreeItem kNoTreeItem = 0;

// The value stored with each item: the root and the placeholder child are marked, values above
// 0 belong to the tree's owner.
constexpr std::int64_t kRootItemData = -2;
constexpr std::int64_t kPlaceholderItemData = -1;

// The cells of a tree's image list are 16 pixels wide; magenta is transparent.
constexpr int kTreeImageCell = 16;
constexpr std::uint32_t kTreeImageMask = 0xFF00FF;

// What the tree asks of its owner: everything that depends on what the items mean. The
// defaults allow nothing and load nothing.
class SkinTreeHandler {
public:
    virtual ~SkinTreeHandler() = default;
    // An item whose first child is the placeholder is expanded: its children are wanted.
    virtual void loadChildren(TreeItem /*item*/) {}
    virtual void expanded(TreeItem /*item*/, bool /*open*/) {}
    virtual bool mayEditLabel(TreeItem /*item*/) { return false; }
    // An edit in place ended with `text` (not called when it was cancelled).
    virtual void labelEdited(TreeItem /*item*/, const std::string& /*text*/) {}
    virtual void labelEditCancelled(TreeItem /*item*/) {}
    virtual bool mayDrag(TreeItem /*item*/) { return false; }
    virtual bool mayDropOn(TreeItem /*item*/) { return false; }
    // An item was dragged onto another one; the tree has already refused drops onto the item
    // itself, its parent and its own descendants.
    virtual void move(TreeItem /*dragged*/, TreeItem /*target*/) {}
    // Double click or Enter on an item.
    virtual void activated(TreeItem /*item*/) {}
    // The context menu is wanted at `screen` for the item under the pointer (selected now).
    virtual void contextMenu(TreeItem /*item*/, Point /*screen*/) {}
    // The Delete key.
    virtual void deletePressed(TreeItem /*item*/) {}
    // A link dragged in from a page or another program was dropped on `target` (or on no item).
    virtual void externalDrop(TreeItem /*target*/, const std::string& /*address*/,
                              const std::string& /*title*/) {}
};

// The skinned tree view under the favourites pane: one root, lazy children behind a
// placeholder, in-place rename, drag and drop inside the tree and from outside, double click,
// context menu. Its colours and pictures come from the skin. UI thread only.
class SkinTree : public ChildWindow {
public:
    virtual void setHandler(SkinTreeHandler* handler) = 0;

    // Background and text colour, and the image list: a strip of 16-pixel cells.
    virtual void applySkin(Colour background, Colour text, const Dib& images) = 0;

    // Inserts an item at the end of `parent`'s children (kNoTreeItem: a top-level item).
    virtual TreeItem insert(TreeItem parent, std::string_view text, std::int64_t data, int image,
                            int openImage) = 0;
    // Deletes the item with everything below it.
    virtual void remove(TreeItem item) = 0;
    virtual void setText(TreeItem item, std::string_view text) = 0;
    virtual std::string text(TreeItem item) const = 0;
    virtual void setImages(TreeItem item, int image, int openImage) = 0;
    // An item whose change the server has not confirmed yet is shown differently.
    virtual void setPending(TreeItem item, bool pending) = 0;
    virtual std::int64_t data(TreeItem item) const = 0;
    virtual TreeItem parent(TreeItem item) const = 0;
    virtual std::vector<TreeItem> children(TreeItem item) const = 0;
    virtual void expand(TreeItem item) = 0;
    virtual bool isExpanded(TreeItem item) const = 0;
    virtual void select(TreeItem item) = 0;
    virtual TreeItem selected() const = 0;
    // Starts an edit in place of the item's label (also F2 on an item the handler lets edit),
    // at most the tree's label length.
    virtual void editLabel(TreeItem item) = 0;
};

// The rule of a drop inside the tree: never onto the dragged item, its parent or one of its
// own descendants.
inline bool acceptableDropTarget(const SkinTree& tree, TreeItem dragged, TreeItem target) {
    if (target == kNoTreeItem || target == dragged || target == tree.parent(dragged))
        return false;
    for (TreeItem up = tree.parent(target); up != kNoTreeItem; up = tree.parent(up)) {
        if (up == dragged)
            return false;
    }
    return true;
}

} // namespace tolva::platform
