#pragma once

#include "frames/TypedAddressList.h"
#include "ids/Messages.h"
#include "platform/AddressCombo.h"
#include "platform/UiLoop.h"

#include <optional>
#include <string>

namespace tolva {

namespace platform {
class Registry;
}

// The frame's address field (window id 1110): shows the content panel's
// address, completes typing from the typed-address list, keeps that list and
// shares it with the registry.
class AddressBar {
public:
    static constexpr int kWindowId = 1110;
    static constexpr int kListId = 1111;

    AddressBar(platform::AddressCombo& combo, platform::UiLoop& loop, platform::WindowId frame);

    void fillFromRegistry(const platform::Registry& registry);
    void saveToRegistry(platform::Registry& registry, std::string_view excludedPrefix) const;

    // The content panel shows `address` (displayed as `text`); `add` remembers it.
    // `reportingBase` is the reporting server address (settings field 17).
    void showAddress(const std::string& address, const std::string& text, bool add,
                     const std::string& reportingBase);
    void addAddress(const std::string& address, const std::string& text, bool add);

    // The address of the page the field last showed.
    const std::string& currentAddress() const { return m_currentAddress; }
    std::string text() const { return m_combo.text(); }
    // The chosen entry's text, or nothing.
    std::optional<std::string> chosenEntry() const;
    const TypedAddressList& list() const { return m_list; }

private:
    void edited();
    void keyDown(unsigned key);
    void syncList();
    void setFieldText(const std::string& text);

    platform::AddressCombo& m_combo;
    platform::UiLoop& m_loop;
    platform::WindowId m_frame;
    TypedAddressList m_list;
    std::string m_currentAddress;
    bool m_completionAllowed = false;
    int m_nesting = 0;
};

// What the frame does with a text from the address field.
struct AddressNavigation {
    std::string address;                  // opened in the content panel
    std::optional<std::string> billboard; // a script address run in the billboard panel first
    std::optional<std::string> showText;  // shown in the field afterwards
    bool operator==(const AddressNavigation&) const = default;
};

struct AddressNavigationContext {
    bool primaryWindow = true;       // launch mode 0
    bool billboardAnnounces = false; // skin flags 8004 and 8002 both set
    bool searchEnabled = false;      // profile option 14
    std::string searchPrefix;        // settings field 14
};

// A storable text is opened (announced to the billboard first when the skin
// asks); any other text is searched when search is on, else opened as it is.
AddressNavigation navigationFor(const std::string& text, const AddressNavigationContext& context);

} // namespace tolva
