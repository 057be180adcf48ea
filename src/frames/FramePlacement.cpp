/*
 * Reads and writes the profile's stored window rectangle, and picks the main window's first
 * placement. The choice depends on the launch mode, the maintenance switch and that stored text.
 * choosePlacement reads the text through parseStoredPlacement, and formatStoredPlacement writes
 * the same fixed-width form back.
 */
#include "frames/FramePlacement.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tolva {

namespace {

constexpr size_t kStoredLength = 19;

// One four-character part: optional sign, then digits only.
std::optional<int> readPart(std::string_view text, size_t at) {
    // substr may give fewer than four characters at the end of the text. from_chars must then use
    // up every character it gets: a leading "-" is accepted, but "+" or a space makes the part
    // fail.
    std::string_view part = text.substr(at, 4);
    int value = 0;
    const char* begin = part.data();
    const char* end = part.data() + part.size();
    auto [stop, error] = std::from_chars(begin, end, value);
    // Any character after the digits leaves stop short of end, so "12ab" fails.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Rect> parseStoredPlacement(std::string_view text) {
    // A text starting with "0" (maximized) or "1" (minimized) fails here, so neither ever gives a
    // rectangle.
    if (text.size() < kStoredLength || text[0] != '9')
        return std::nullopt;
    // Parts start at characters 1, 6, 11 and 16, each followed by a comma but the last.
    for (size_t comma : {5u, 10u, 15u}) {
        if (text[comma] != ',')
            return std::nullopt;
    }
    std::optional<int> left = readPart(text, 1);
    std::optional<int> top = readPart(text, 6);
    std::optional<int> right = readPart(text, 11);
    std::optional<int> bottom = readPart(text, 16);
    if (!left || !top || !right || !bottom)
        return std::nullopt;
    Rect rect{*left, *top, *right, *bottom};
    if (isEmpty(rect))
        return std::nullopt;
    return rect;
}

std::string formatStoredPlacement(const Rect& rect) {
    auto fit = [](int v) {
        // The clamp keeps each value within four characters. "-999" is the lowest that "%04d" fits
        // in four and 9999 the highest, so a left of -1200 is stored as "-999" and -5 as "-005".
        return std::clamp(v, -999, 9999);
    };
    char text[32];
    // For example, {10, 20, 810, 620} becomes "90010,0020,0810,0620".
    std::snprintf(text, sizeof text, "9%04d,%04d,%04d,%04d", fit(rect.left), fit(rect.top), fit(rect.right),
                  fit(rect.bottom));
    return text;
}

Placement choosePlacement(LaunchMode launchMode, std::string_view startArgument,
                          std::optional<std::string_view> stored) {
    // The maintenance switches use fixed sizes at (10, 10): "-h" is 520 by 600 and "-a" is 700 by
    // 600, while "-r" maximizes. Any other argument falls through to the stored placement.
    if (launchMode == LaunchMode::Maintenance) {
        if (startArgument == "-h")
            return {false, rectAt({10, 10}, {520, 600})};
        if (startArgument == "-a")
            return {false, rectAt({10, 10}, {700, 600})};
        if (startArgument == "-r")
            return {true, {}};
    }
    if (stored) {
        if (std::optional<Rect> rect = parseStoredPlacement(*stored)) {
            if (launchMode == LaunchMode::Secondary) {
                // A second window opens down and to the left of the first, so both show.
                int left = std::max(rect->left - 50, 0);
                return {false, rectAt({left, rect->top + 50}, {rect->width(), rect->height()})};
            }
            return {false, *rect};
        }
    }
    // Without a usable stored rectangle, a secondary window gets a fixed rectangle and every other
    // launch maximizes.
    if (launchMode == LaunchMode::Secondary)
        return {false, rectAt({-5, 93}, {798, 560})};
    return {true, {}};
}

} // namespace tolva
