#pragma once

#include "ids/LaunchMode.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// Where the main window opens, and how its placement is stored in the profile.
//
// The stored form is "9" followed by left, top, right and bottom as four-digit
// decimals separated by commas: "9LLLL,TTTT,RRRR,BBBB" (19 characters; a
// negative value takes its sign inside the four characters, "-005"). "0"
// stands for a maximized window and "1" for a minimized one; neither restores
// a rectangle.

// The rectangle of a stored placement, or nothing when the text does not hold
// one (wrong first character, too short, a part that is not a number, or an
// empty rectangle).
std::optional<Rect> parseStoredPlacement(std::string_view text);

// The stored form of a normal window rectangle. Values are kept within what
// four characters can hold, so that the text always reads back.
std::string formatStoredPlacement(const Rect& rect);

struct Placement {
    bool maximize = false; // the default of the primary window: no rectangle
    Rect rect;
};

// The window's first placement. `startArgument` is the command line's
// maintenance switch ("-h", "-a", "-r") of a maintenance window; `stored` is profile
// field 43 when it is set.
Placement choosePlacement(LaunchMode launchMode, std::string_view startArgument,
                          std::optional<std::string_view> stored);

} // namespace tolva
