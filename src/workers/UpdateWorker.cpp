/*
 * Runs one update pass on its own thread. It opens the internet session and registers the
 * installation when no identity is stored. It then refreshes the distribution configuration,
 * checks the skin and language packages, and finally checks the program and updater against the
 * portal's signed version list. Each newer file goes through PackageDownload to a received file
 * and is expanded; program files must also pass a signature and listed-digest check before they
 * are renamed to the staged name the updater installs at exit. Results are shared through
 * UpdateState counters, and progress reaches the user-interface thread only as posted messages
 * tagged with m_transfer, which only the worker thread changes.
 */
#include "workers/UpdateWorker.h"

#include "ids/Messages.h"
#include "platform/Log.h"
#include "platform/PrivateFile.h"
#include "portal/FetchWhole.h"
#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"
#include "settings/DistributionConfig.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"
#include "workers/PackageDownload.h"
#include "workers/VersionList.h"

#include <charconv>
#include <sys/stat.h>

namespace tolva {
namespace {

namespace fs = std::filesystem;

// Drops any folder part a settings value carries, so a stored "lang/x.lng" becomes "x.lng" and
// both the portal path and the local target are built from the bare name.
std::string plainName(const std::string& name) {
    return fs::path(name).filename().string();
}

// "a.b.dll" -> "a.b"; a name without a dot stays whole.
std::string baseName(std::string_view fileName) {
    // rfind picks the last dot, so only the final extension is cut.
    size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

// from_chars skips no white space itself, hence the loop. It stops at the first non-digit, so "
// 12\n" gives 12. On text with no leading digits it leaves value at 0, the number a missing or
// garbled version gets.
int parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool startsWithOk(std::string_view reply) {
    // OR-ing 0x20 folds an ASCII capital to lower case, so "OK", "Ok" and "ok" all pass.
    return reply.size() >= 2 && (reply[0] | 0x20) == 'o' && (reply[1] | 0x20) == 'k';
}

// Errors, a missing file among them, are swallowed so that cleanup never ends a pass.
void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace

std::string stagedPackageName(std::string_view fileName) {
    // Example: "lang/a.b.lng" becomes "a.b.lng", then "a.b", then "dn_9a.b.tmp".
    return std::string(staged::kPackagePrefix) + baseName(plainName(std::string(fileName))) + ".tmp";
}

bool serverVersionIsNewer(int own, std::string_view serverText) {
    // Example: own 12 against "13\n" is newer; against "12" or "x" (read as 0) it is not.
    return own < parseNumber(serverText);
}

UpdateWorker::~UpdateWorker() {
    join();
}

void UpdateWorker::start() {
    // Joining first matters: assigning to a std::thread that is still joinable calls
    // std::terminate, so a second start waits for the previous pass to end.
    join();
    m_worker = std::thread([this] { run(); });
}

void UpdateWorker::join() {
    if (m_worker.joinable())
        m_worker.join();
}

void UpdateWorker::postProgress(int percent) {
    // The percent and the kind of transfer travel in the message's two value slots; the
    // user-interface thread decides what to show.
    m_setup.loop.postToThread(
        platform::Message{kUpdateProgress, static_cast<uint64_t>(percent), m_transfer, nullptr});
}

void UpdateWorker::countAttempt() {
    // -1 stands for no attempt yet, so the first counted attempt makes it 1 rather than 0; after
    // that it grows by one each time.
    int attempts = m_setup.state.downloadAttempts.load();
    m_setup.state.downloadAttempts = attempts < 0 ? 1 : attempts + 1;
}

// Worker thread.
void UpdateWorker::run() {
    Settings& settings = m_setup.settings;
    // Without a session nothing below can be fetched.
    if (!OpenInternet(m_setup.client))
        return;
    PortalEndpoints endpoints = PortalEndpoints::derive(settings);
    // Registration is tried only while no identity is stored. The usage worker then starts only if
    // an identity exists, whether it came from this run or an earlier one.
    if (!settings.isSet(field::kInstallationId))
        registerInstallation(endpoints);
    if (settings.isSet(field::kInstallationId) && m_setup.startUsageWorker)
        m_setup.startUsageWorker();
    if (!refreshConfiguration(endpoints))
        return;
    // Derived again because the configuration just applied may have changed the settings the
    // endpoints come from.
    endpoints = PortalEndpoints::derive(settings);

    // Cleared before any download and set again only at the end of checkPrograms, so a pass that
    // stops earlier leaves it false.
    m_setup.state.checkComplete = false;
    PackageDownload download(m_setup.client, endpoints, m_setup.installFolder, m_setup.lz);
    download.setProgress([this](int percent) { postProgress(percent); });
    // The same flag cancel() sets, so another thread can cut a transfer short.
    download.setCancel(&m_cancel);
    // Skin, then language, then program files. Each check returns on its own failure without
    // stopping the ones after it.
    checkPackage(download, endpoints, true);
    checkPackage(download, endpoints, false);
    checkPrograms(download, endpoints);
}

void UpdateWorker::registerInstallation(const PortalEndpoints& endpoints) {
    const std::string code = m_setup.settings.text(field::kDistributionCode);
    // With no reporting host the request goes out as the bare path.
    std::string host = endpoints.reportingHost.empty() ? std::string() : "http://" + endpoints.reportingHost;
    auto reply =
        FetchWhole(m_setup.client, host + "/servlet/my?e=au&f=r&sos=" + code, kMaxTextSize, &m_cancel);
    // The reply needs "OK" (either case) and at least one character after it.
    if (!reply || !startsWithOk(*reply) || reply->size() < 3) {
        platform::logLine("the installation was not registered; the next start tries again");
        return;
    }
    // The identity follows "OK" and one character ends the reply.
    std::string identity = reply->substr(2, reply->size() - 3);
    if (Status stored = m_setup.settings.writeField(field::kInstallationId, identity); !stored.ok())
        platform::logLine("the installation's identity was not stored: " + stored.error());
}

bool UpdateWorker::refreshConfiguration(const PortalEndpoints& endpoints) {
    const std::string code = m_setup.settings.text(field::kDistributionCode);
    auto text =
        FetchWhole(m_setup.client, endpoints.downloadBase + endpoints.downloadPath + "ser/" + code + ".txt",
                   kMaxTextSize, &m_cancel);
    // Only a failed fetch ends the pass; a configuration that parses badly or is refused still
    // lets the checks run.
    if (!text)
        return false;
    DistributionConfig config = DistributionConfig::parse(*text);
    // A refused configuration changes nothing; the packages are still checked against the old one.
    if (Status applied = config.applyTo(m_setup.settings); !applied.ok())
        platform::logLine("the distribution configuration from the portal was not applied: " +
                          applied.error());
    return true;
}

void UpdateWorker::checkPackage(PackageDownload& download, const PortalEndpoints& endpoints, bool skin) {
    Settings& settings = m_setup.settings;
    const std::string name = plainName(settings.text(skin ? field::kProfileSkin : field::kLanguageFile));
    // An empty setting means no package of that kind is in use, so there is nothing to check.
    if (name.empty())
        return;
    const std::string folder = skin ? "skin/" : "lang/";
    // The version file takes the package's base name: "a.b.lng" is asked for as "lang/a.b.ver".
    auto version = FetchWhole(
        m_setup.client, endpoints.downloadBase + endpoints.downloadFolder + folder + baseName(name) + ".ver",
        kMaxTextSize, &m_cancel);
    const int own = skin ? m_setup.skinVersion : m_setup.languageVersion;
    // An unreachable version file counts the same as no newer version.
    if (!version || !serverVersionIsNewer(own, *version))
        return;
    const fs::path received = m_setup.installFolder / staged::kReceived;
    int result = download.download(folder + name, received, skin ? kSkinExpectedSize : kLanguageExpectedSize);
    m_setup.state.downloadAttempts = 1;
    if (result != PackageDownload::kReceived)
        return;
    // Skin packages are staged in the skin subfolder, language packages in the installation folder
    // itself.
    const fs::path target =
        (skin ? m_setup.installFolder / "skin" : m_setup.installFolder) / stagedPackageName(name);
    // Only a whole expansion counts: the updater must never find half a package.
    if (download.expand(received, target))
        ++m_setup.state.stagedFiles;
    else
        platform::logLine("the downloaded package " + name + " could not be expanded");
}

bool UpdateWorker::fetchSignature(const PortalEndpoints& endpoints, std::string_view name,
                                  const fs::path& path) {
    // The fetch is bounded by Signature::kMaxFileSize, so nothing larger than a hexadecimal
    // signature with a line end is read.
    auto signature = FetchWhole(
        m_setup.client, endpoints.downloadHost + endpoints.downloadFolder + std::string(name) + ".sig",
        Signature::kMaxFileSize, &m_cancel);
    if (!signature) {
        platform::logLine("no signature for " + std::string(name) +
                          " on the portal: nothing of it is staged");
        return false;
    }
    // Written to disk because verifyFile reads the signature from a file.
    if (Status written = platform::replaceFile(path, *signature, "a signature file"); !written.ok()) {
        platform::logLine(written.error());
        return false;
    }
    return true;
}

void UpdateWorker::checkPrograms(PackageDownload& download, const PortalEndpoints& endpoints) {
    const std::string folder = endpoints.downloadBase + endpoints.downloadFolder;
    auto text = FetchWhole(m_setup.client, folder + std::string(VersionList::kName), kMaxTextSize, &m_cancel);
    // An empty list is treated the same as none.
    if (!text || text->empty())
        return;
    // A list that is not the portal's own is treated as no list at all: nothing is fetched on
    // its word, and the updater does not run at exit.
    auto signature = FetchWhole(m_setup.client, folder + std::string(VersionList::kSignatureName),
                                Signature::kMaxFileSize, &m_cancel);
    if (!signature) {
        platform::logLine("the version list on the portal is not signed: no program update is fetched");
        return;
    }
    // The text is checked against the signature with the built-in key before any field of it is
    // used.
    Result<VersionList> list = VersionList::verified(m_setup.key, *text, *signature);
    if (!list.ok()) {
        platform::logLine("the version list on the portal is refused: " + list.error());
        return;
    }
    // Kept as a member so stageProgram and stageUpdater can read the listed digests.
    m_list = *list;
    postProgress(0);
    const std::string& programVersion = m_list.programVersion;
    const std::string& updaterVersion = m_list.updaterVersion;
    Settings& settings = m_setup.settings;
    // From here on the progress is a new program's, which the user is shown.
    if (serverVersionIsNewer(parseNumber(settings.text(field::kProgramVersion)), programVersion)) {
        // Set before staging, so every progress post from here on is tagged as a program transfer.
        m_transfer = kUpdateProgramTransfer;
        // Counted before staging, so a failed staging leaves attempts above stagedFiles.
        countAttempt();
        if (stageProgram(download, endpoints))
            ++m_setup.state.stagedFiles;
    }
    if (serverVersionIsNewer(parseNumber(settings.text(field::kUpdaterVersion)), updaterVersion)) {
        m_transfer = kUpdateProgramTransfer;
        countAttempt();
        if (stageUpdater(download, endpoints)) {
            // Stored only once the updater is staged, so a failed fetch compares as not yet
            // installed on the next pass.
            if (Status stored = settings.writeField(field::kUpdaterVersion, updaterVersion); !stored.ok())
                platform::logLine("the updater's version was not stored: " + stored.error());
            ++m_setup.state.stagedFiles;
        }
    }
    // Reached only with a verified list, whether or not anything was staged.
    m_setup.state.checkComplete = true;
    m_setup.loop.postToThread(platform::Message{kUpdateCheckDone, 0, 0, nullptr});
}

// A program file is taken only when its own signature holds and it is the very file the signed
// version list names: a genuine but older program offered under a newer version is refused.
Status UpdateWorker::checkProgramFile(const fs::path& file, const fs::path& signature,
                                      const std::string& listedDigest) {
    // The signature is checked first, the digest after. sha256Hex gives lower case, so the listed
    // digest matches only as 64 lower-case hexadecimal digits.
    if (Status holds = Signature::verifyFile(m_setup.key, file, signature); !holds.ok())
        return holds;
    if (listedDigest.empty())
        return Error{"the version list names no digest for " + file.filename().string()};
    auto content = readWholeFile(file, kMaxProgramFileSize);
    if (!content.ok())
        return Error{content.error()};
    if (Signature::sha256Hex(*content) != listedDigest)
        return Error{file.filename().string() + " is not the file the version list names"};
    return {};
}

// The program is staged as "dn_1riredizuvoro.tmp" with its signature beside it,
// and only once the signature holds: the updater checks it again before it
// replaces anything.
bool UpdateWorker::stageProgram(PackageDownload& download, const PortalEndpoints& endpoints) {
    const fs::path& folder = m_setup.installFolder;
    const fs::path received = folder / staged::kProgramReceived;
    const fs::path target = folder / staged::kProgram;
    const fs::path signature =
        folder / (std::string(staged::kProgram) + std::string(staged::kSignatureSuffix));
    const fs::path unchecked = folder / (std::string(staged::kProgram) + ".unchecked");
    // Whatever an earlier run left is not this run's update.
    removeQuietly(target);
    removeQuietly(signature);
    const std::string name(staged::kProgramName);
    // Only kReceived counts: a cancelled or failed transfer stages nothing.
    if (download.download(name + ".exe", received, kProgramExpectedSize) != PackageDownload::kReceived)
        return false;
    if (!fetchSignature(endpoints, name, signature))
        return false;
    // Expanded under the ".unchecked" name, so the staged name appears only through the rename
    // after the check.
    if (!download.expand(received, unchecked)) {
        platform::logLine("the downloaded program could not be expanded: nothing is staged");
        removeQuietly(signature);
        return false;
    }
    if (Status checked = checkProgramFile(unchecked, signature, m_list.programDigest); !checked.ok()) {
        platform::logLine("the downloaded program is refused: " + checked.error());
        removeQuietly(unchecked);
        removeQuietly(signature);
        return false;
    }
    std::error_code ec;
    fs::rename(unchecked, target, ec);
    if (ec) {
        removeQuietly(unchecked);
        removeQuietly(signature);
        return false;
    }
    return true;
}

// The updater is expanded beside the running one and renamed over it only once
// whole and signed: a broken download must never leave the installation without
// a working updater.
bool UpdateWorker::stageUpdater(PackageDownload& download, const PortalEndpoints& endpoints) {
    const fs::path& folder = m_setup.installFolder;
    const fs::path received = folder / staged::kUpdaterReceived;
    const std::string name(staged::kUpdaterName);
    const fs::path target = folder / name;
    const fs::path unchecked = folder / (name + ".unchecked");
    const fs::path signature = folder / (name + ".unchecked.sig");
    // Unlike stageProgram, the existing target is not removed first: it is the working updater
    // until the rename replaces it.
    if (download.download(name + ".exe", received, kUpdaterExpectedSize) != PackageDownload::kReceived)
        return false;
    bool staged = false;
    // The && short-circuits, so nothing is expanded when no signature could be fetched.
    if (fetchSignature(endpoints, name, signature) && download.expand(received, unchecked)) {
        if (Status checked = checkProgramFile(unchecked, signature, m_list.updaterDigest); !checked.ok()) {
            platform::logLine("the downloaded updater is refused: " + checked.error());
        } else {
            std::error_code ec;
            // Made executable before it takes the updater's name.
            fs::permissions(unchecked, fs::perms(0755), ec);
            fs::rename(unchecked, target, ec);
            staged = !ec;
        }
    }
    // Runs on every path. After a successful rename the unchecked file no longer exists, and
    // unlike the program's, the updater's signature is never kept.
    removeQuietly(unchecked);
    removeQuietly(signature);
    return staged;
}

} // namespace tolva
