#pragma once

#include "platform/Canvas.h"
#include "platform/DialogTemplate.h"
#include "platform/Dib.h"
#include "platform/ElementList.h"
#include "platform/TransferList.h"
#include "platform/TreeControl.h"
#include "platform/UiLoop.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::platform {

// The eight colours a skinned dialog paints with, by role. A dialog takes them
// either from the language package or from the skin package.
struct DialogPalette {
    static constexpr std::size_t kCount = 8;
    std::array<Colour, kCount> colours{};

    Colour background() const { return colours[0]; } // the dialog, and behind static texts
    Colour buttonFace() const { return colours[1]; }
    Colour buttonText() const { return colours[2]; }
    Colour disabledButtonText() const { return colours[3]; }
    Colour listBackground() const { return colours[4]; }
    Colour staticText() const { return colours[5]; }
    Colour activeCaption() const { return colours[6]; } // also the text of lists
    Colour listText() const { return colours[6]; }
    Colour activeCaptionText() const { return colours[7]; }
};

enum class PaletteSource { Skin = 0, Language = 1 };

// How a dialog looks around its controls: its palette and the icon at the left
// of its caption (none by default).
struct DialogLook {
    DialogPalette palette;
    std::optional<Dib> icon;
};

// A modal dialog laid out from a dialog template of the language package:
// the program addresses its controls by their template ids.
class TemplateDialog {
public:
    virtual ~TemplateDialog() = default;

    virtual void setText(int controlId, std::string_view text) = 0;
    virtual std::string text(int controlId) const = 0;
    virtual bool checked(int controlId) const = 0;
    virtual void setChecked(int controlId, bool checked) = 0;
    virtual void setEnabled(int controlId, bool enabled) = 0;
    virtual void setVisible(int controlId, bool visible) = 0;

    // The dialog's caption.
    virtual void setTitle(std::string_view /*title*/) {}
    // An edit control takes at most this many characters from the user.
    virtual void setLimit(int /*controlId*/, int /*characters*/) {}
    virtual void setFocus(int /*controlId*/) {}
    // Whether the control may take part (enabled); false for an unknown id.
    virtual bool enabled(int /*controlId*/) const { return true; }
    // Rows of list boxes, combo boxes, list views and tree views (tree rows at the top level).
    virtual void addItem(int /*controlId*/, std::string_view /*text*/) {}
    virtual void clearItems(int /*controlId*/) {}
    // The chosen row, or -1.
    virtual int selectedItem(int /*controlId*/) const { return -1; }
    virtual void selectItem(int /*controlId*/, int /*row*/) {}
    // A progress bar's position, 0..100.
    virtual void setProgress(int /*controlId*/, int /*percent*/) {}
    // A list's row pictures: a strip of square cells as high as the strip, where `transparent`
    // lets the list show through. addImageItem adds a row with cell `image` before its text.
    virtual void setItemImages(int /*controlId*/, const Dib& /*strip*/, Colour /*transparent*/) {}
    virtual void addImageItem(int controlId, std::string_view text, int /*image*/) {
        addItem(controlId, text);
    }
    // A frame control shows `picture` centred on `background` (only the background without one).
    virtual void setPicture(int /*controlId*/, const std::optional<Dib>& /*picture*/, Colour /*background*/) {
    }
    // Told whenever a list's selected row changes, by the user or by selectItem (row -1: none).
    virtual void setSelectionHandler(std::function<void(int controlId, int row)> /*onSelection*/) {}
    // F1 over a control (or with it focused) asks for that control's help.
    virtual void setHelpHandler(std::function<void(int controlId)> /*onHelp*/) {}
    // OK (1) and Cancel (2) end the dialog by themselves once onCommand has seen them; off, the
    // program decides (a dialog that checks its fields before it closes).
    virtual void setAutoClose(bool /*autoClose*/) {}
    // Keeps the dialog above every other window while it is up.
    virtual void setTopmost(bool /*topmost*/) {}

    // Shows the dialog and waits until end() is called or the user closes it
    // (result 2, "cancel"). Buttons report their ids to onCommand while it runs.
    virtual int runModal(std::function<void(int commandId)> onCommand) = 0;
    virtual void end(int result) = 0;

    // A tree view of the template as a tree of the program's items (null when
    // the control is no tree view).
    virtual TreeControl* tree(int /*controlId*/) { return nullptr; }
    // Makes an owner-drawn list with the id `listId` at the rectangle of the
    // control `placeholderId` (owned by the dialog; null when there is no such control).
    virtual ElementList* addElementList(int /*placeholderId*/, int /*listId*/, ElementListLook /*look*/) {
        return nullptr;
    }
    // Shows the dialog without waiting: the program goes on while it is up. Buttons
    // report to onCommand; once end() is called or the user closes it, the dialog
    // hides and onEnded gets the result. False when the dialog cannot be modeless.
    virtual bool showModeless(std::function<void(int commandId)> /*onCommand*/,
                              std::function<void(int result)> /*onEnded*/) {
        return false;
    }
    // The list of transfers a control of the class kTransferListClass became (owned by the
    // dialog; null when the control is no such list).
    virtual TransferList* transferList(int /*controlId*/) { return nullptr; }
    // A list view shown in columns, with these titles over them; its rows then come from addRow.
    virtual void setColumns(int /*controlId*/, const std::vector<std::string>& /*titles*/) {}
    // A row of a list, one text per column (a list of one column shows the first).
    virtual void addRow(int controlId, const std::vector<std::string>& cells) {
        addItem(controlId, cells.empty() ? std::string_view() : std::string_view(cells.front()));
    }
    // Scrolls a list until the row is in sight.
    virtual void showItem(int /*controlId*/, int /*row*/) {}
};

class TemplateDialogs {
public:
    virtual ~TemplateDialogs() = default;
    virtual std::unique_ptr<TemplateDialog> create(const DialogTemplate& dialog, WindowId owner) = 0;
    // The same dialog painted in a palette of its own, with a caption it draws itself.
    virtual std::unique_ptr<TemplateDialog> create(const DialogTemplate& dialog, WindowId owner,
                                                   const DialogLook& /*look*/) {
        return create(dialog, owner);
    }
};

} // namespace tolva::platform
