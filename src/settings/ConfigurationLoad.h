#pragma once

#include <filesystem>

namespace tolva {

class ConfigFetcher;
class Settings;

// Makes sure the installation's distribution configuration has been applied:
// a local "<DistributionCode>.txt" in the installation folder is applied (and
// then deleted); without one, and when online, the file is fetched from the
// portal's download area. Succeeds when the installation then has a default
// skin, a download server and a portal host. fetcher may be null (offline).
bool loadConfiguration(Settings& settings, const std::filesystem::path& installDir, ConfigFetcher* fetcher);

// Whether the configuration fields a working installation needs are all present.
bool configurationComplete(const Settings& settings);

} // namespace tolva
