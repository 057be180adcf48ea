/*
 * Ties the frame's address combo box to a typed-address list. Enter and list choices are posted to
 * the frame as kAddressEntered messages, and typing is completed from the list. It also decides
 * what the field shows after each page loads, and turns entered text into an address, a search or
 * a billboard script. Text the program sets is wrapped in a nesting counter that the completion
 * handler respects. The free functions style and place the fields from the skin, and build the
 * combo together with its AddressBar.
 */
#include "frames/AddressBar.h"

#include "frames/UrlUtils.h"
#include "ids/SkinResources.h"
#include "platform/ScriptString.h"
#include "skin/SkinLayout.h"
#include "skin/SkinPackage.h"

namespace tolva {
namespace {

// X keysyms of the keys that delete: after them typing must not complete at once.
constexpr unsigned kBackSpace = 0xff08;
constexpr unsigned kDelete = 0xffff;
constexpr unsigned kKeypadDelete = 0xff9f;

// What the engine is asked to open for a typed text: typed addresses often
// leave out the scheme ("example.com"), and a path names a local file.
std::string addressToOpen(const std::string& text) {
    if (text.find("://") != std::string::npos)
        return text;
    for (std::string_view scheme : {"javascript:", "about:", "file:", "mailto:", "view-source:", "data:"})
        if (startsWithIgnoringCase(text, scheme))
            return text;
    if (text.starts_with('/'))
        return "file://" + text;
    return "http://" + text;
}

} // namespace

AddressBar::AddressBar(platform::AddressCombo& combo, platform::UiLoop& loop, platform::WindowId frame)
    : m_combo(combo), m_loop(loop), m_frame(frame) {
    platform::AddressCombo::Events events;
    events.edited = [this] {
        edited();
    };
    events.key = [this](unsigned key) {
        keyDown(key);
    };
    events.enter = [this] {
        m_loop.post(m_frame, platform::Message{kAddressEntered, 0, 0, nullptr});
    };
    // Choosing an entry navigates like Enter: the chosen text is in the field by then.
    events.chosen = [this](int) {
        m_loop.post(m_frame, platform::Message{kAddressEntered, 0, 0, nullptr});
    };
    m_combo.setEvents(std::move(events));
}

// Text the program puts in the field is never completed.
void AddressBar::setFieldText(const std::string& text) {
    // edited() returns at once while the counter is above zero, so this text is never completed.
    ++m_nesting;
    m_combo.setText(text);
    --m_nesting;
}

void AddressBar::syncList() {
    // Rebuilds the combo in the list's order, appending each entry at the end.
    m_combo.clear();
    for (const auto& entry : m_list.entries())
        m_combo.insertItem(m_combo.count(), entry);
}

void AddressBar::fillFromRegistry(const platform::Registry& registry) {
    m_list.fillFromRegistry(registry);
    syncList();
    // The field is emptied after filling, so no list entry appears as typed text.
    setFieldText("");
}

void AddressBar::saveToRegistry(platform::Registry& registry, std::string_view excludedPrefix) const {
    m_list.saveToRegistry(registry, excludedPrefix);
}

void AddressBar::showAddress(const std::string& address, const std::string& text, bool add,
                             const std::string& reportingBase) {
    m_currentAddress = address;
    // Local files, javascript: pages and pages under the reporting base never reach the list. A
    // file address always empties the field; the other two empty it only when add is false, and
    // otherwise leave the field as it is.
    if (startsWithIgnoringCase(address, "file://")) {
        setFieldText("");
        return;
    }
    if (address.starts_with("javascript:") ||
        (!reportingBase.empty() && address.find(reportingBase) != std::string::npos)) {
        if (!add)
            setFieldText("");
        return;
    }
    addAddress(address, text, add);
}

void AddressBar::addAddress(const std::string& address, const std::string& text, bool add) {
    if (address.empty() || address.find("about:blank") != std::string::npos) {
        setFieldText("");
        return;
    }
    if (!add) {
        setFieldText(text);
        return;
    }
    // A page already in the list is shown as well; only new pages are added.
    if (m_list.find(address)) {
        setFieldText(withScheme(address));
        return;
    }
    // add gives display text only when the list took the entry. That text goes first in the combo,
    // and the combo is trimmed from the end to the list's capacity. When add gives nothing, the
    // field keeps its text.
    if (auto display = m_list.add(address)) {
        m_combo.insertItem(0, *display);
        while (m_combo.count() > static_cast<int>(TypedAddressList::kCapacity))
            m_combo.removeItem(m_combo.count() - 1);
        setFieldText(*display);
    }
}

std::string AddressBar::takeEnteredText() {
    // The trimmed text is kept so takeChosenText and pageCompleted can compare against it later.
    m_typedAddress = trimSpaces(text());
    return m_typedAddress;
}

std::optional<std::string> AddressBar::takeChosenText() {
    std::optional<std::string> chosen = chosenEntry();
    if (!chosen)
        return std::nullopt;
    std::string text = trimSpaces(*chosen);
    // Choosing the entry that was just entered, compared without case, returns nothing.
    if (equalsIgnoringCase(text, m_typedAddress))
        return std::nullopt;
    m_typedAddress = text;
    return text;
}

void AddressBar::pageCompleted(const std::string& url, const std::string& homePage,
                               const std::string& reportingBase) {
    // A pending home page takes precedence: it is shown as its own URL without being added. A page
    // containing the typed address is added with the typed text, and any other page is only shown.
    // m_typedPending is cleared in every case, so only the first page completed after typing can
    // match.
    if (m_homePagePending && !homePage.empty() && url.find(homePage) != std::string::npos) {
        m_homePagePending = false;
        addAddress(url, url, false);
    } else if (m_typedPending && url.find(m_typedAddress) != std::string::npos) {
        showAddress(url, m_typedAddress, true, reportingBase);
    } else {
        showAddress(url, url, false, reportingBase);
    }
    m_typedPending = false;
}

std::optional<std::string> AddressBar::chosenEntry() const {
    int index = m_combo.selected();
    // A negative selection means no entry is chosen.
    if (index < 0)
        return std::nullopt;
    return m_combo.item(index);
}

void AddressBar::keyDown(unsigned key) {
    // After a deleting key, completion stays off until the next key that is not one of these
    // three.
    m_completionAllowed = key != kBackSpace && key != kDelete && key != kKeypadDelete;
}

// Runs for every change of the text; setting the completed text changes it
// again, which the nesting count lets pass.
void AddressBar::edited() {
    if (m_nesting > 0)
        return;
    ++m_nesting;
    if (m_completionAllowed) {
        // completeTyping gives the completed text and a selection range. The range is applied
        // after the text is set, and that set runs inside the nesting count.
        if (auto completion = completeTyping(m_combo.text(), m_list.entries())) {
            m_combo.setText(completion->text);
            m_combo.select(completion->selectionStart, completion->selectionEnd);
        }
    }
    --m_nesting;
}

void styleAddressField(platform::AddressCombo& combo, const SkinPackage& skin) {
    const SkinSettings& settings = skin.settings();
    combo.setColours(settings.colour(SkinColourString::AddressBackground),
                     settings.colour(SkinColourString::AddressText),
                     settings.colour(SkinColourString::AddressSelectedBackground),
                     settings.colour(SkinColourString::AddressSelectedText));
    if (Result<Dib> images = skin.loadBitmap(skin_bitmap::kAddressImages))
        combo.setImages(*images, platform::rgb(255, 0, 255));
}

void placeFrameFields(const SkinLayout& layout, platform::AddressCombo* address,
                      platform::EditField* search) {
    if (address) {
        // A field whose bar the layout lacks keeps its previous bounds.
        if (std::optional<Rect> url = layout.barRect(NamedBar::Url))
            address->setBounds(*url);
    }
    if (search) {
        if (std::optional<Rect> bar = layout.barRect(NamedBar::Search))
            search->setBounds(*bar);
    }
}

bool makeAddressField(platform::Controls& controls, platform::Window& parent, const SkinPackage& skin,
                      platform::UiLoop& loop, platform::WindowId frame, const platform::Registry* registry,
                      std::unique_ptr<platform::AddressCombo>& combo, std::unique_ptr<AddressBar>& bar) {
    std::unique_ptr<platform::AddressCombo> made = controls.createAddressCombo();
    // On failure, both out-parameters are left untouched.
    if (!made)
        return false;
    styleAddressField(*made, skin);
    parent.addChild(*made);
    made->setVisible(true);
    bar = std::make_unique<AddressBar>(*made, loop, frame);
    // The bar refers to *made. Moving the unique_ptr keeps the object at the same address, so the
    // caller must keep combo alive as long as bar.
    combo = std::move(made);
    // Without a registry the list starts empty.
    if (registry)
        bar->fillFromRegistry(*registry);
    return true;
}

AddressNavigation navigationFor(const std::string& text, const AddressNavigationContext& context) {
    AddressNavigation navigation;
    // A storable address is opened. In the primary window, when the billboard announces
    // navigation, it is also passed to the billboard's doURL script as a quoted string.
    if (isStorableAddress(text)) {
        if (context.primaryWindow && context.billboardAnnounces)
            navigation.billboard = "javascript:doURL(" + platform::quotedScriptString(text) + ")";
        navigation.address = addressToOpen(text);
        return navigation;
    }
    if (context.searchEnabled) {
        std::string_view words = text;
        // Only one leading '?' is removed, so with prefix S, "?cats" gives the address S + "cats"
        // while the field shows "?cats".
        if (words.starts_with('?'))
            words.remove_prefix(1);
        navigation.address = context.searchPrefix + std::string(words);
        navigation.showText = text;
        return navigation;
    }
    navigation.address = addressToOpen(text);
    return navigation;
}

} // namespace tolva
