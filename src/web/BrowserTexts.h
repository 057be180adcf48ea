#pragma once

#include "platform/LanguageStrings.h"

#include <string>
#include <string_view>

namespace tolva {

// The texts of the browser's own pages and windows (browser_text::*), from
// the language package, in English where a package made before them lacks one.
std::string browserText(const platform::LanguageStrings& language, int id);

// `pattern` with "%1" (and "%2") replaced by the arguments, once each.
std::string fillText(std::string_view pattern, std::string_view first, std::string_view second = {});

} // namespace tolva
