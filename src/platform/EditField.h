#pragma once

#include "platform/AddressCombo.h"
#include "platform/Canvas.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tolva::platform {

// A single-line text field inside a top-level window (the address and search
// fields). It scrolls its text horizontally as the user types.
class EditField : public ChildWindow {
public:
    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;
    virtual void setFont(const Font& font) = 0;
    virtual void setColours(Colour text, Colour background) = 0;
    virtual bool hasFocus() const = 0;
    virtual void focus() = 0;
    // Called on the UI thread when the user presses Enter in the field.
    virtual void setOnEnter(std::function<void()> onEnter) = 0;
};

// A plain child area filled with one colour: the side panel's splitter, and
// the stand-in of windows that have nothing of their own to show yet.
class Pane : public ChildWindow {
public:
    virtual void setColour(Colour colour) = 0;
    // Shows `content` over the whole pane, following its size (null: the plain colour again).
    // The content must outlive its place in the pane.
    virtual void setContent(ChildWindow* /*content*/) {}
};

struct EditFieldOptions {
    bool border = true;
};

// Makes the plain controls a frame puts in its window.
class Controls {
public:
    virtual ~Controls() = default;
    // Null on failure.
    virtual std::unique_ptr<EditField> createEditField(const EditFieldOptions& options) = 0;
    virtual std::unique_ptr<Pane> createPane() = 0;
    virtual std::unique_ptr<AddressCombo> createAddressCombo() = 0;
};

} // namespace tolva::platform
