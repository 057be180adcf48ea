#pragma once

#include "platform/AddressCombo.h"

#include <vector>

namespace tolva::test {

// The address field's widget as plain values. type() plays keys the way the
// real field reports them: a key, then the changed text.
class FakeAddressCombo : public platform::AddressCombo {
public:
    void setBounds(const Rect& b) override { bounds = b; }
    void setVisible(bool v) override { visible = v; }
    void setEvents(Events e) override { events = std::move(e); }
    std::string text() const override { return m_text; }
    void setText(std::string_view text) override {
        m_text = text;
        selection = {m_text.size(), m_text.size()};
    }
    void select(size_t start, size_t end) override { selection = {start, end}; }
    int count() const override { return static_cast<int>(items.size()); }
    std::string item(int index) const override { return items.at(static_cast<size_t>(index)); }
    void insertItem(int index, std::string_view text) override {
        items.insert(items.begin() + index, std::string(text));
    }
    void removeItem(int index) override { items.erase(items.begin() + index); }
    void clear() override { items.clear(); }
    int selected() const override { return chosen; }
    bool hasFocus() const override { return focused; }
    void setImages(const Dib& strip, platform::Colour) override { imageWidth = strip.width; }
    void setColours(platform::Colour background, platform::Colour text, platform::Colour selectedBackground,
                    platform::Colour selectedText) override {
        colours = {background, text, selectedBackground, selectedText};
    }

    // Types text at the end of the selection-free text, one character at a time.
    void type(std::string_view characters) {
        for (char c : characters) {
            if (events.key)
                events.key(static_cast<unsigned char>(c));
            std::string next = m_text.substr(0, selection.first) + c;
            userEdit(next);
        }
    }
    void backspace() {
        if (events.key)
            events.key(0xff08);
        std::string next =
            m_text.substr(0, selection.first == selection.second ? m_text.size() - 1 : selection.first);
        setText(next);
    }

    // The user changed the text: the field reports it.
    void userEdit(const std::string& text) {
        setText(text);
        if (events.edited)
            events.edited();
    }

    Events events;
    std::vector<std::string> items;
    std::pair<size_t, size_t> selection;
    int chosen = -1;
    bool focused = false;
    std::vector<platform::Colour> colours;
    int imageWidth = 0;
    Rect bounds;
    bool visible = false;

private:
    std::string m_text;
};

} // namespace tolva::test
