#pragma once

#include "frames/TypedAddressList.h"
#include "ids/Messages.h"
#include "platform/AddressCombo.h"
#include "platform/EditField.h"
#include "platform/UiLoop.h"
#include "platform/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace tolva {

class SkinLayout;
class SkinPackage;
namespace platform {
class Registry;
}

// The frame's address field: shows the content panel's address, completes
// typing from the typed-address list, keeps that list and shares it with the
// registry, and follows what the user typed until its page arrives.
class AddressBar {
public:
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

    // --- Typed navigation ---------------------------------------------------
    // The field's text, trimmed, becomes the typed address; empty: nothing to open.
    std::string takeEnteredText();
    // The chosen entry, trimmed, becomes the typed address when it differs
    // (ignoring case) from the one there is; nothing otherwise.
    std::optional<std::string> takeChosenText();
    // The content panel is on its way to the typed address.
    void typedNavigationStarted() { m_typedPending = true; }
    // The content panel completed `url`. The portal's first home page is
    // remembered quietly; the page of a typed address is added to the list as
    // typed; any other page is shown as it is.
    void pageCompleted(const std::string& url, const std::string& homePage, const std::string& reportingBase);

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
    // What the user last typed or chose, and whether its page is still to complete.
    std::string m_typedAddress;
    bool m_typedPending = false;
    // Set until the portal's home page first completes.
    bool m_homePagePending = true;
};

// The field's colours and pictures come from the skin.
void styleAddressField(platform::AddressCombo& combo, const SkinPackage& skin);

// Moves a frame's address field onto the layout's "url" bar and its search
// field onto the "search" bar (either may be missing).
void placeFrameFields(const SkinLayout& layout, platform::AddressCombo* address, platform::EditField* search);

// Puts a frame's address field into `parent`: the styled control, shown, and
// the field's logic posting to `frame`, its list filled from `registry` when
// there is one. False (and nothing made) when the control could not be made.
bool makeAddressField(platform::Controls& controls, platform::Window& parent, const SkinPackage& skin,
                      platform::UiLoop& loop, platform::WindowId frame, const platform::Registry* registry,
                      std::unique_ptr<platform::AddressCombo>& combo, std::unique_ptr<AddressBar>& bar);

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
