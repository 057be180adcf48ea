#pragma once

#include "skin/ResourceLibrary.h"

namespace tolva::fuzz {

// Reads a library as a skin the way the frames do: the settings table for each
// launch mode, then every layout set's element and bar records and frame
// rectangles. Alerts are swallowed; only crashes and sanitizer reports count.
void parseAsSkin(const ResourceLibrary& library);

} // namespace tolva::fuzz
