#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace tolva {

class ConfigFetcher;
class Settings;

// Why loadConfiguration failed when it found no configuration at all (as
// against one it found and refused, or one that left fields missing).
constexpr std::string_view kNoConfigurationFound = "No distribution configuration was found.";

// Makes sure the installation's distribution configuration has been applied:
// a local "<DistributionCode>.txt" in the installation folder is applied (and
// then deleted); without one, and when online, the file is fetched from the
// portal's download area. Succeeds when the installation then has a default
// skin, a download server and a portal host; otherwise says why not. A local
// file that is no configuration is refused and left where it is. fetcher may
// be null (offline).
Status loadConfiguration(Settings& settings, const std::filesystem::path& installDir, ConfigFetcher* fetcher);

// Whether the configuration fields a working installation needs are all present.
bool configurationComplete(const Settings& settings);

} // namespace tolva
