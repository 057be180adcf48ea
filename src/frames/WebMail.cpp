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

PopupFrame* WebMail::find() {
    // An empty title would name every popup frame.
    const std::string title = m_settings.text(field::kWebMailTitle);
    return title.empty() ? nullptr : m_popups.findByTitle(title);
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
    const std::string composeTitle = m_settings.text(field::kComposeWindowTitle);
    if (PopupFrame* compose = composeTitle.empty() ? nullptr : m_popups.findByTitle(composeTitle))
        compose->bringForward();
    mail->window().minimise();
    mail->browser()->Navigate(kComposeScript);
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
