#pragma once

#include <string>

namespace tolva {

class Settings;

// The query the portal's panel pages get: "?" and six values of the settings
// store joined with "&": the distribution code, the installation identity,
// the profile's skin file, the default skin file, the language file and the
// default language file.
std::string panelQuery(const Settings& settings);

} // namespace tolva
