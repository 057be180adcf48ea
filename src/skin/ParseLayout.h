#pragma once

#include "platform/MessageBox.h"
#include "skin/SkinLayout.h"
#include "skin/SkinPackage.h"

namespace tolva {

constexpr std::string_view kBarCountAlert = "ALERT:Bar count greater than max value";

// Reads the element records from firstElementString and the bar records from
// firstBarString into a fresh model and gives it to the layout whole: slots,
// named and special bars and groups of an earlier parse never survive. Returns
// the number of elements read. A button whose bar is beyond the bar count is
// reported through `alerts` and left out of every bar.
int parseLayout(const SkinPackage& package, SkinLayout& layout, int firstElementString, int firstBarString,
                platform::MessageBox& alerts);

} // namespace tolva
