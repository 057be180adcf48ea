/*
 * Reads the main frame's values out of Settings and writes them back when the frame closes. Reads
 * go through stored(), which gives nothing for a field the settings do not mark as set. Numbers
 * are parsed by readInt, so a field without a leading number reads as nothing. storeClosing and
 * storeSidePanelWidth write fixed-width text and discard the write results.
 */
#include "frames/FrameProfile.h"

#include "settings/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tolva {

namespace {

std::optional<int> readInt(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Accepts a leading integer even with text after it, so "12px" reads as 12. Only text without
    // leading digits, or a value out of range, gives nothing.
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

std::string twoDigits(int value) {
    char text[16];
    // Pads to two digits, so 5 is stored as "05". The only callers pass 0 to 99, which always
    // fits.
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

std::optional<std::string> FrameProfile::stored(int number) const {
    // An unset field reads as nothing, whatever text() would give for it.
    if (!m_settings.isSet(number))
        return std::nullopt;
    return m_settings.text(number);
}

std::optional<std::string> FrameProfile::textSize() const {
    return stored(field::kProfileTextSize);
}

std::optional<std::string> FrameProfile::placement() const {
    return stored(field::kProfilePlacement);
}

std::optional<std::string> FrameProfile::toolbarArrangement() const {
    return stored(field::kProfileToolbar);
}

std::optional<int> FrameProfile::sidePanelWidth() const {
    std::optional<std::string> text = stored(field::kProfileSidePanelWidth);
    return text ? readInt(*text) : std::nullopt;
}

bool FrameProfile::sidePanelOption() const {
    std::optional<std::string> text = stored(field::kProfileSidePanelOption);
    // A missing field or a non-number both read as on. Only a number equal to 0 turns the option
    // off: "00" is off, while "01" and "x" are on.
    return !text || readInt(*text).value_or(1) != 0;
}

bool FrameProfile::searchesTypedWords() const {
    const std::string options = m_settings.text(field::kProfileOptions);
    // The flag counts as on only when its position exists in the options text and holds '1'. A
    // shorter text reads as off.
    return options.size() > profile_option::kSearchTypedWords &&
           options[profile_option::kSearchTypedWords] == '1';
}

std::optional<std::string> FrameProfile::homePage() const {
    return stored(field::kProfileHomePage);
}

std::string FrameProfile::maintenancePage(std::string_view argument) const {
    // Any argument other than "-r" or "-h", an empty one included, reads the "-a" page.
    const int page = argument == "-r"   ? field::kMaintenancePageR
                     : argument == "-h" ? field::kMaintenancePageH
                                        : field::kMaintenancePageA;
    return m_settings.text(page);
}

// The frame closes whatever the store answers: a value that cannot be written
// is lost, and the window must not stay open over it.
void FrameProfile::storeClosing(const Closing& values) {
    // Two digits hold the link; anything else would be cut into another number.
    const int link = values.sidePanelLink < 0 || values.sidePanelLink > 99 ? 0 : values.sidePanelLink;
    (void)m_settings.writeField(field::kProfilePlacement, values.placement);
    (void)m_settings.writeField(field::kProfileSidePanelLink, twoDigits(link));
    (void)m_settings.writeField(field::kProfileSidePanelOption, twoDigits(values.sidePanelOption ? 1 : 0));
    (void)m_settings.writeField(field::kProfileTextSize, textSizeName(values.textSize));
    (void)m_settings.writeField(field::kProfileToolbar, values.toolbarArrangement);
}

void FrameProfile::storeSidePanelWidth(int width) {
    char text[16];
    // Writes four digits with zero padding. A width above 9999 is stored as 9999, and a width of
    // zero or less as "0000"; 180 becomes "0180".
    std::snprintf(text, sizeof text, "%04d", width > 0 ? std::min(width, 9999) : 0);
    // As above: the window is already gone.
    (void)m_settings.writeField(field::kProfileSidePanelWidth, text);
}

} // namespace tolva
