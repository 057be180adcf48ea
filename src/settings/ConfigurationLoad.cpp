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

Status loadConfiguration(Settings& settings, const std::filesystem::path& installDir,
                         ConfigFetcher* fetcher) {
    if (configurationComplete(settings))
        return {};
    const std::string code = settings.text(field::kDistributionCode);
    const std::filesystem::path local = installDir / (code + ".txt");
    // The first configuration that could not be stored, and why.
    Status stored;
    auto apply = [&](const DistributionConfig& config) {
        if (!config.valid())
            return false;
        if (Status status = config.applyTo(settings); !status.ok() && stored.ok())
            stored = status;
        return true;
    };
    bool applied = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(local, ec)) {
        std::string text = readLocalConfig(local);
        // The file has done its work once its values are in the settings file.
        std::filesystem::remove(local, ec);
        applied = apply(DistributionConfig::parse(text));
    }
    if (!applied && fetcher && fetcher->online()) {
        PortalEndpoints endpoints = PortalEndpoints::derive(settings);
        std::string url = endpoints.downloadBase + endpoints.downloadPath + "ser/" + code + ".txt";
        if (auto text = fetcher->fetch(url))
            applied = apply(DistributionConfig::parse(*text));
    }
    if (configurationComplete(settings))
        return {};
    if (!stored.ok())
        return stored;
    if (applied)
        return Error{"The distribution configuration leaves the installation without a default skin, a "
                     "download server or a portal host."};
    return Error{std::string(kNoConfigurationFound)};
}

} // namespace tolva
