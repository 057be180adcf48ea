#include "frames/WebMail.h"

#include "frames/FramePlacement.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "settings/BrowserPreferences.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"

namespace tolva {

namespace {

constexpr const char* kPlacementValue = "WebMailPlacement";

} // namespace

namespace {

// The window whose title begins with `title` and not with the other window's title when that
// one is the longer of the two: a distribution may name its compose window after its web mail
// ("Mail" and "Mail - Compose"), and each command must still reach the window it means.
PopupFrame* findTitled(PopupFrames& popups, const std::string& title, const std::string& other) {
    // An empty title would name every popup frame.
    if (title.empty())
        return nullptr;
    const bool otherIsLonger = other.size() > title.size() && other.starts_with(title);
    return popups.findByTitle(title, otherIsLonger ? std::string_view(other) : std::string_view());
}

} // namespace

PopupFrame* WebMail::find() {
    return findTitled(m_popups, m_settings.text(field::kWebMailTitle),
                      m_settings.text(field::kComposeWindowTitle));
}

PopupFrame* WebMail::open(bool minimised) {
    if (PopupFrame* open = find()) {
        open->bringForward();
        return open;
    }
    PopupFrame::Options options;
    options.address = m_settings.text(field::kReportingBase) + m_settings.text(field::kWebMailPath);
    options.titlePrefix = m_settings.text(field::kWebMailTitle);
    options.placement = savedPlacement();
    options.startMinimised = minimised;
    options.onClose = [this](const Rect& rect) {
        savePlacement(rect);
    };
    return m_popups.open(std::move(options));
}

void WebMail::compose() {
    PopupFrame* mail = find();
    if (!mail || !mail->browser()) {
        open();
        return;
    }
    if (PopupFrame* compose = findTitled(m_popups, m_settings.text(field::kComposeWindowTitle),
                                         m_settings.text(field::kWebMailTitle)))
        compose->bringForward();
    mail->window().minimise();
    // The page opens its compose window on the user's command: not a popup to block.
    mail->runUserScript(kComposeScript);
}

Rect WebMail::savedPlacement() const {
    if (!m_registry)
        return kDefaultPlacement;
    auto value =
        m_registry->queryValue(platform::RootKey::CurrentUser, browser_preferences::kKey, kPlacementValue);
    if (!value || value->type != platform::ValueType::String)
        return kDefaultPlacement;
    return parseStoredPlacement(value->text).value_or(kDefaultPlacement);
}

void WebMail::savePlacement(const Rect& rect) {
    if (!m_registry)
        return;
    Status stored =
        m_registry->setValue(platform::RootKey::CurrentUser, browser_preferences::kKey, kPlacementValue,
                             platform::RegistryValue::string(formatStoredPlacement(rect)));
    if (!stored)
        platform::logLine("the web mail window's place was not stored: " + stored.error());
}

} // namespace tolva
