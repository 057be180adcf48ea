#include "settings/ConfigurationLoad.h"

#include "settings/ConfigFetcher.h"
#include "settings/DistributionConfig.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"

#include <fstream>

namespace tolva {
namespace {

std::string readLocalConfig(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(DistributionConfig::kMaxFileSize, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

} // namespace

bool configurationComplete(const Settings& settings) {
    return settings.isSet(field::kDefaultSkin) && settings.isSet(field::kDownloadServerOverride) &&
           !settings.text(field::kHostOverride).empty();
}

bool loadConfiguration(Settings& settings, const std::filesystem::path& installDir, ConfigFetcher* fetcher) {
    if (configurationComplete(settings))
        return true;
    const std::string code = settings.text(field::kDistributionCode);
    const std::filesystem::path local = installDir / (code + ".txt");
    bool applied = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(local, ec)) {
        std::string text = readLocalConfig(local);
        // The file has done its work once its values are in the settings file.
        std::filesystem::remove(local, ec);
        applied = DistributionConfig::parse(text).applyTo(settings);
    }
    if (!applied && fetcher && fetcher->online()) {
        PortalEndpoints endpoints = PortalEndpoints::derive(settings);
        std::string url = endpoints.downloadBase + endpoints.downloadPath + "ser/" + code + ".txt";
        if (auto text = fetcher->fetch(url))
            DistributionConfig::parse(*text).applyTo(settings);
    }
    return configurationComplete(settings);
}

} // namespace tolva
