#pragma once

#include <string_view>

namespace tolva {

// Whether a value typed by the user may go into portal form data as it is: form data is never
// escaped, so only letters, digits and "_.@-" are allowed. An empty value passes.
bool IsPortalText(std::string_view text);

} // namespace tolva
