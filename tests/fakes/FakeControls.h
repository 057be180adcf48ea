/*
 * Fakes for the platform's edit fields, panes and address combos, plus the FakeControls factory
 * that creates them. Each fake only stores what it is given in public fields. FakeControls keeps
 * raw pointers to every object it creates while the caller owns it. While failFields is set, field
 * and combo creation return null, but pane creation still succeeds.
 */
#pragma once

#include "fakes/FakeAddressCombo.h"
#include "platform/EditField.h"

#include <functional>
#include <string>
#include <vector>

namespace tolva::test {

class FakeEditField : public platform::EditField {
public:
    void setBounds(const Rect& b) override { bounds = b; }
    void setVisible(bool v) override { visible = v; }
    std::string text() const override { return value; }
    void setText(std::string_view t) override { value = t; }
    void setFont(const platform::Font& f) override { font = f; }
    void setColours(platform::Colour t, platform::Colour b) override {
        textColour = t;
        background = b;
    }
    bool hasFocus() const override { return focused; }
    // Focus can only be turned on here; nothing in the fake clears it, so tests reset focused
    // themselves.
    void focus() override { focused = true; }
    // The callback is stored but never called by the fake; a test invokes onEnter to act as the
    // Enter key.
    void setOnEnter(std::function<void()> e) override { onEnter = std::move(e); }

    Rect bounds;
    bool visible = false;
    std::string value;
    platform::Font font;
    platform::Colour textColour = 0;
    platform::Colour background = 0;
    bool focused = false;
    std::function<void()> onEnter;
};

class FakePane : public platform::Pane {
public:
    void setBounds(const Rect& b) override { bounds = b; }
    void setVisible(bool v) override { visible = v; }
    void setColour(platform::Colour c) override { colour = c; }

    Rect bounds;
    // Panes start visible, while edit fields start hidden.
    bool visible = true;
    platform::Colour colour = 0;
};

// Makes fake fields and panes and keeps pointers to them; can be told to fail.
class FakeControls : public platform::Controls {
public:
    // The options are ignored; every field is the same plain fake.
    std::unique_ptr<platform::EditField> createEditField(const platform::EditFieldOptions&) override {
        if (failFields)
            return nullptr;
        auto field = std::make_unique<FakeEditField>();
        fields.push_back(field.get());
        return field;
    }
    std::unique_ptr<platform::Pane> createPane() override {
        auto pane = std::make_unique<FakePane>();
        panes.push_back(pane.get());
        return pane;
    }
    std::unique_ptr<platform::AddressCombo> createAddressCombo() override {
        if (failFields)
            return nullptr;
        auto combo = std::make_unique<FakeAddressCombo>();
        combos.push_back(combo.get());
        return combo;
    }

    // Unlike FakeBrowserFactory's one-shot flag, this stays set until the test clears it.
    bool failFields = false;
    std::vector<FakeEditField*> fields;
    std::vector<FakePane*> panes;
    std::vector<FakeAddressCombo*> combos;
};

} // namespace tolva::test
