#include "settings/ConfigurationLoad.h"

#include "platform/Log.h"
#include "settings/ConfigFetcher.h"
#include "settings/DistributionConfig.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"

namespace tolva {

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
    // What went wrong with a configuration that was found, first problem first.
    std::string problem;
    auto note = [&](std::string text) {
        if (problem.empty())
            problem = std::move(text);
    };
    bool applied = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(local, ec)) {
        auto config = DistributionConfig::readFile(local);
        if (!config.ok()) {
            note(config.error());
        } else if (!config->valid()) {
            // The file lies in the installation folder: its name says which it is.
            note("The distribution configuration " + local.filename().string() +
                 " was refused: " + config->error() + ".");
        } else {
            Status status = config->applyTo(settings);
            applied = true;
            // The file has done its work once its values are in the settings
            // file; while they are not, it stays for the next start.
            if (status.ok())
                std::filesystem::remove(local, ec);
            else
                note(status.error());
        }
    }
    if (!applied && fetcher && fetcher->online()) {
        PortalEndpoints endpoints = PortalEndpoints::derive(settings);
        std::string url = endpoints.downloadBase + endpoints.downloadPath + "ser/" + code + ".txt";
        if (auto text = fetcher->fetch(url)) {
            auto config = DistributionConfig::parse(*text);
            // An error page is the portal's way of saying it has no such file.
            if (config.valid()) {
                applied = true;
                if (Status status = config.applyTo(settings); !status.ok())
                    note(status.error());
            } else if (!text->starts_with('<')) {
                note("The distribution configuration from " + url + " was refused: " + config.error() + ".");
            }
        }
    }
    if (configurationComplete(settings)) {
        // Start-up goes on, but what was refused on the way is worth a line.
        if (!problem.empty())
            platform::logLine(problem);
        return {};
    }
    if (!problem.empty())
        return Error{problem};
    if (applied)
        return Error{"The distribution configuration leaves the installation without a default skin, a "
                     "download server or a portal host."};
    return Error{std::string(kNoConfigurationFound)};
}

} // namespace tolva
