#pragma once

#include "platform/Canvas.h"
#include "platform/Window.h"

#include <functional>
#include <string>
#include <string_view>

namespace tolva::platform {

// An editable drop-down list of addresses with a small picture before each
// entry: the address field of a frame.
class AddressCombo : public ChildWindow {
public:
    struct Events {
        std::function<void()> edited;          // the user changed the text (setText() reports nothing)
        std::function<void(unsigned key)> key; // a key went down in the text (X keysym)
        std::function<void()> enter;           // Enter in the text
        std::function<void(int index)> chosen; // an entry was chosen in the list
    };

    virtual void setEvents(Events events) = 0;

    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;
    // Selects characters [start, end) of the text (byte offsets of UTF-8).
    virtual void select(size_t start, size_t end) = 0;

    virtual int count() const = 0;
    virtual std::string item(int index) const = 0;
    virtual void insertItem(int index, std::string_view text) = 0; // index == count() appends
    virtual void removeItem(int index) = 0;
    virtual void clear() = 0;
    // The chosen entry, or -1.
    virtual int selected() const = 0;
    virtual bool hasFocus() const = 0;
    // Gives the field the keyboard focus with its whole text selected.
    virtual void focus() {}

    // The pictures: a strip of 16-pixel cells, the first drawn before entries,
    // the second before the chosen one; `transparent` pixels are left out.
    virtual void setImages(const Dib& strip, Colour transparent) = 0;
    virtual void setColours(Colour background, Colour text, Colour selectedBackground,
                            Colour selectedText) = 0;
};

} // namespace tolva::platform
