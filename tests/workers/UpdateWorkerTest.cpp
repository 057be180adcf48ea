/*
 * Tests UpdateWorker end to end against the real portal process, along with the VersionList parser
 * and the version helpers. The fixture writes default settings that point the worker's download
 * and reporting bases at the portal. It makes a signing key whose public half becomes the trusted
 * key and seeds package versions of 0 in the portal's downloads/z1000 folder. Tests declare a
 * version list and program files with offerList and offerProgram. runWorker then writes the list
 * with the collected digests and its signature, and runs a new worker. Afterwards the tests
 * inspect UpdateState, the staged files in the installation folder and the settings.
 */
#include "workers/UpdateWorker.h"
#include "workers/VersionList.h"

#include "../portal/PortalTestSupport.h"
#include "../server/PortalProcess.h"
#include "ids/Messages.h"
#include "platform/linux/CurlInternet.h"
#include "platform/linux/MspackLzExpand.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"
#include "support/TempFolder.h"
#include "support/TestSigningKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

using namespace tolva;
namespace fs = std::filesystem;
using tolva::testing::readText;
using tolva::testing::writeText;

namespace {

// Compresses content with the real mscompress, as the portal's download area holds files.
std::string compressed(const fs::path& scratch, const std::string& content) {
    // The content is always written as "file", so the compressed output is always "file_".
    fs::create_directories(scratch);
    writeText(scratch / "file", content);
    // The scratch path is single-quoted for the shell, and output is discarded; a nonzero exit
    // status yields an empty string, which the caller offers as it is.
    std::string command = "cd '" + scratch.string() + "' && mscompress file >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    std::string packed = readText(scratch / "file_");
    // Removed so the scratch folder holds no compressed output from an earlier call.
    fs::remove(scratch / "file_");
    return packed;
}

// Files of a realistic size: mscompress garbles the first bytes of a file of a few bytes.
std::string repeated(const std::string& line) {
    std::string text;
    // Whole lines are appended until there are at least 4000 characters; "the new skin\n" is 13
    // characters, so 308 copies give 4004.
    while (text.size() < 4000)
        text += line;
    return text;
}

// An installation folder with its settings, and the real portal whose data folder's downloads/
// the test fills: what the worker finds there is what the test offers.
class UpdateWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        ASSERT_TRUE(fs::exists(binary)) << binary;
        fs::create_directories(install / "skin");
        portal = std::make_unique<tolva::testing::PortalProcess>(binary, folder / "portal");
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        // The default file must exist before its fields can be written.
        ASSERT_TRUE(settings.createDefaultFile().ok());
        const std::string base(portal->address());
        // The own program and updater versions set here, 902020 and 100000, are what every offered
        // list is compared against.
        for (auto [number, text] :
             std::initializer_list<std::pair<int, std::string>>{{field::kDistributionCode, "tq10_default_en"},
                                                                {field::kProgramVersion, "902020"},
                                                                {field::kUpdaterVersion, "100000"},
                                                                {field::kDownloadServerOverride, base},
                                                                {field::kReportingBase, base + "/tqr/"},
                                                                {field::kProfileSkin, "default.dll"},
                                                                {field::kLanguageFile, "en.dll"}})
            ASSERT_TRUE(settings.writeField(number, text).ok());
        key = tolva::testing::makeTestSigningKey();
        // An empty key means it could not be made.
        ASSERT_FALSE(key.empty());
        auto publicKey = Signature::publicKeyOf(key);
        ASSERT_TRUE(publicKey.ok());
        trusted = *publicKey;
        // The shipped packages' own versions: nothing is newer unless a test says so.
        offer("skin/default.ver", "0\n");
        offer("lang/en.ver", "0\n");
    }

    void offer(const std::string& name, const std::string& content) {
        // Files go into the portal's own data folder, from which its download area serves them.
        writeText(folder / "portal" / "downloads" / "z1000" / name, content);
    }
    // The version list on offer: these two lines, the digests of the programs offered so far,
    // signed with the portal's key as the portal's own tool signs it (runWorker writes it).
    void offerList(const std::string& versions) { listVersions = versions; }
    void writeList() {
        // Tests that write download.ver themselves clear listVersions, so nothing here overwrites
        // their file.
        if (!listVersions)
            return;
        std::string text = *listVersions;
        // Digest lines follow the two version lines in map order, one "name digest" per line.
        for (const auto& [name, digest] : digests)
            text += name + " " + digest + "\n";
        offer("download.ver", text);
        // The signature covers exactly the text written to download.ver.
        auto signature = Signature::sign(key, text);
        ASSERT_TRUE(signature.ok());
        offer("download.ver.sig", *signature);
    }
    // A program file on offer: compressed, with its signature made over signedContent; the list
    // names content's digest.
    void offerProgram(const std::string& name, const std::string& content, const std::string& signedContent) {
        // The signature is made over signedContent and not content, so a test can make them
        // disagree.
        offer(name + ".ex_", compressed(folder / "scratch", content));
        auto signature = Signature::sign(key, signedContent);
        ASSERT_TRUE(signature.ok());
        offer(name + ".sig", *signature);
        // The list always names the digest of the content actually compressed, whatever was
        // signed.
        digests[name] = Signature::sha256Hex(content);
    }

    UpdateWorkerSetup setup(int skinVersion = 0, int languageVersion = 0) {
        return UpdateWorkerSetup{settings,
                                 world->client,
                                 lz,
                                 world->loop,
                                 state,
                                 install,
                                 trusted,
                                 skinVersion,
                                 languageVersion,
                                 [this] {
                                     // Counts each time the worker starts the usage worker.
                                     ++usageStarts;
                                 }};
    }
    void runWorker(int skinVersion = 0, int languageVersion = 0) {
        // The list is written here so that it includes every program offered before the run.
        writeList();
        UpdateWorker worker(setup(skinVersion, languageVersion));
        worker.run();
    }

    tolva::testing::TempFolder folder;
    fs::path install = folder / "install";
    Settings settings{install / "tqc.pos"};
    platform::CurlInternet internet;
    platform::MspackLzExpand lz;
    UpdateState state;
    std::string key;
    SigningKey trusted{};
    std::optional<std::string> listVersions;
    std::map<std::string, std::string> digests;
    int usageStarts = 0;
    std::unique_ptr<tolva::testing::PortalProcess> portal;
    std::unique_ptr<test::PortalWorld> world;
};

} // namespace

TEST_F(UpdateWorkerTest, EqualVersionsDownloadNothing) {
    offerList("902020\n100000\n");
    runWorker();
    // A count of -1 means no download was attempted, yet the check still completes.
    EXPECT_EQ(state.downloadAttempts, -1);
    EXPECT_EQ(state.stagedFiles, 0);
    EXPECT_TRUE(state.checkComplete);
    EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp"));
}

TEST_F(UpdateWorkerTest, RegistersOnceAndStartsTheUsageWorker) {
    offerList("902020\n100000\n");
    runWorker();
    const std::string identity = settings.text(field::kInstallationId);
    // The identity the worker registered is 16 characters long.
    EXPECT_EQ(identity.size(), 16u) << identity;
    EXPECT_EQ(usageStarts, 1);

    // With the identity already set no second one is asked for.
    runWorker();
    EXPECT_EQ(settings.text(field::kInstallationId), identity);
    // The usage worker starts again on the second run, but the stored identity is kept.
    EXPECT_EQ(usageStarts, 2);
}

TEST_F(UpdateWorkerTest, SkinAndLanguageBothStagedCountTwoFilesForOneAttempt) {
    offer("skin/default.ver", "7\n");
    offer("lang/en.ver", "7\n");
    const std::string skin = repeated("the new skin\n");
    const std::string language = repeated("the new language\n");
    offer("skin/default.dl_", compressed(folder / "scratch", skin));
    offer("lang/en.dl_", compressed(folder / "scratch", language));
    offerList("902020\n100000\n");
    // Installed versions 6 against offered 7 make both packages newer, and the two transfers count
    // as one attempt.
    runWorker(6, 6);
    EXPECT_EQ(state.stagedFiles, 2);
    EXPECT_EQ(state.downloadAttempts, 1);
    // Each package is staged under its own name from stagedPackageName, and the shared dn_9.tmp is
    // gone afterwards.
    EXPECT_EQ(readText(install / "skin" / "dn_9default.tmp"), skin);
    EXPECT_EQ(readText(install / "dn_9en.tmp"), language);
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp"));
}

TEST_F(UpdateWorkerTest, ErrorRepliesAreRefusedAndNothingIsStaged) {
    // The state is reset by hand on each pass because every reply shares one fixture; 902021
    // exceeds 902020, so a program download is attempted each time.
    for (std::string reply : {"<html>not found</html>", "ERR no such file", "eRror"}) {
        SCOPED_TRACE(reply);
        state.downloadAttempts = -1;
        state.stagedFiles = 0;
        offerList("902021\n100000\n");
        offer("riredizuvoro.ex_", reply);
        runWorker();
        EXPECT_EQ(state.downloadAttempts, 1);
        EXPECT_EQ(state.stagedFiles, 0);
        EXPECT_FALSE(fs::exists(install / "dn_1.tmp"));
        EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp"));
    }
}

TEST_F(UpdateWorkerTest, SignedProgramIsStagedWithItsSignatureAndReportsProgress) {
    const std::string program(40000, 'p');
    offerProgram("riredizuvoro", program, program);
    offerList("902021\n100000\n");
    runWorker();
    EXPECT_EQ(state.downloadAttempts, 1);
    EXPECT_EQ(state.stagedFiles, 1);
    EXPECT_TRUE(state.checkComplete);
    // The staged program and its signature sit side by side, and the pair verifies against the
    // trusted key.
    EXPECT_EQ(readText(install / "dn_1riredizuvoro.tmp"), program);
    EXPECT_TRUE(
        Signature::verifyFile(trusted, install / "dn_1riredizuvoro.tmp", install / "dn_1riredizuvoro.tmp.sig")
            .ok());
    EXPECT_FALSE(fs::exists(install / "dn_1.tmp"));

    std::vector<std::pair<uint64_t, int64_t>> progress;
    bool done = false;
    // Collects the progress and completion messages the worker queued on the world's loop; they
    // are delivered only by runPending below.
    struct Receiver : platform::MessageReceiver {
        std::vector<std::pair<uint64_t, int64_t>>& progress;
        bool& done;
        Receiver(std::vector<std::pair<uint64_t, int64_t>>& p, bool& d) : progress(p), done(d) {}
        void onMessage(platform::Message& m) override {
            if (m.id == kUpdateProgress)
                progress.emplace_back(m.wparam, m.lparam);
            if (m.id == kUpdateCheckDone)
                done = true;
        }
    } receiver(progress, done);
    world->loop.setThreadReceiver(&receiver);
    world->loop.runPending();
    EXPECT_TRUE(done);
    ASSERT_GE(progress.size(), 3u);
    // The version list's start is no program download; the program's own transfer is tagged so
    // that the progress dialog shows it.
    EXPECT_EQ(progress.front(), std::make_pair(uint64_t{0}, kUpdatePackageTransfer));
    EXPECT_EQ(progress[1], std::make_pair(uint64_t{0}, kUpdateProgramTransfer));
    // The last report carries a percent from 1 to 100 and still the program tag.
    EXPECT_GT(progress.back().first, 0u);
    EXPECT_LE(progress.back().first, 100u);
    EXPECT_EQ(progress.back().second, kUpdateProgramTransfer);
}

TEST_F(UpdateWorkerTest, TamperedOrUnsignedProgramStagesNothing) {
    const std::string program(40000, 'p');
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"signature of other content",
         [&] {
             // The signature covers content with one extra character, so it does not match the
             // download.
             offerProgram("riredizuvoro", program, program + "x");
         }},
        {"no signature",
         [&] {
             offerProgram("riredizuvoro", program, program);
             fs::remove(folder / "portal" / "downloads" / "z1000" / "riredizuvoro.sig");
         }},
        {"another key",
         [&] {
             std::string ownKey = key;
             // The program is signed with a fresh key, and the fixture key is put back so that
             // runWorker still signs the list with the trusted one.
             key = tolva::testing::makeTestSigningKey();
             offerProgram("riredizuvoro", program, program);
             key = ownKey;
         }},
        // The portal's key signed an older release once; someone offers it as the newer one
        // the signed list names.
        {"an older genuine release",
         [&] {
             const std::string older = repeated("release 902019\n");
             // offerProgram records the newer program's digest for the list; then the archive and
             // its genuine signature are replaced by the older release, which no longer matches
             // that digest.
             offerProgram("riredizuvoro", program, program);
             offer("riredizuvoro.ex_", compressed(folder / "scratch", older));
             offer("riredizuvoro.sig", *Signature::sign(key, older));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.downloadAttempts = -1;
        state.stagedFiles = 0;
        c.prepare();
        offerList("902021\n100000\n");
        runWorker();
        EXPECT_EQ(state.downloadAttempts, 1);
        EXPECT_EQ(state.stagedFiles, 0);
        EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp"));
        EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp.sig"));
    }
}

TEST_F(UpdateWorkerTest, UpdaterIsReplacedOnlyWhenWholeAndSigned) {
    const std::string updater = repeated("the new updater\n");
    writeText(install / "update", "the old updater");
    offerList("902020\n100001\n");
    // The updater's signature covers other content, so the old file and the stored updater version
    // must both survive.
    offerProgram("update", updater, "a different updater");
    runWorker();
    EXPECT_EQ(readText(install / "update"), "the old updater");
    EXPECT_EQ(state.stagedFiles, 0);
    EXPECT_EQ(settings.text(field::kUpdaterVersion), "100000");

    // Signed properly this time: the file is replaced, the version setting rises to 100001, and no
    // "update.unchecked" file is left behind.
    offerProgram("update", updater, updater);
    runWorker();
    EXPECT_EQ(readText(install / "update"), updater);
    EXPECT_EQ(settings.text(field::kUpdaterVersion), "100001");
    EXPECT_EQ(state.stagedFiles, 1);
    EXPECT_FALSE(fs::exists(install / "update.unchecked"));
}

TEST_F(UpdateWorkerTest, AForgedOrUnsignedVersionListFetchesNothing) {
    const std::string program(40000, 'p');
    offerProgram("riredizuvoro", program, program);
    offerProgram("update", repeated("updater\n"), repeated("updater\n"));
    // The list is written by hand here, since each case pairs its own text with its own signature.
    const std::string genuine = "902021\n100001\nriredizuvoro " + digests["riredizuvoro"] + "\n";
    auto genuineSignature = Signature::sign(key, genuine);
    ASSERT_TRUE(genuineSignature.ok());
    const std::string otherKey = tolva::testing::makeTestSigningKey();
    auto foreignSignature = Signature::sign(otherKey, genuine);
    ASSERT_TRUE(foreignSignature.ok());
    struct Case {
        const char* what;
        std::string list;
        std::optional<std::string> signature;
    } cases[] = {
        {"no signature", genuine, std::nullopt},
        {"a higher updater version than was signed",
         "902021\n999999\nriredizuvoro " + digests["riredizuvoro"] + "\n", *genuineSignature},
        {"signed with another key", genuine, *foreignSignature},
        {"garbage signature", genuine, std::string("not a signature")},
        {"signed but unreadable", "902021\nsoon\n", std::nullopt},
    };
    // Taken by reference so the last case can get its signature inside the loop.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This list is signed with the trusted key, but "soon" is not a version, so it is rejected
        // while being read rather than at the signature check.
        if (c.what == std::string("signed but unreadable"))
            c.signature = *Signature::sign(key, c.list);
        // Cleared so runWorker's writeList does not overwrite the list this case placed.
        listVersions.reset();
        offer("download.ver", c.list);
        // Removes the signature left by the previous case, so cases without one really have none.
        fs::remove(folder / "portal" / "downloads" / "z1000" / "download.ver.sig");
        if (c.signature)
            offer("download.ver.sig", *c.signature);
        state.downloadAttempts = -1;
        state.stagedFiles = 0;
        // Set beforehand to show that the worker clears it when it rejects the list.
        state.checkComplete = true;
        runWorker();
        // No download is attempted, and the updater version stays at 100000.
        EXPECT_EQ(state.downloadAttempts, -1);
        EXPECT_EQ(state.stagedFiles, 0);
        EXPECT_FALSE(state.checkComplete) << "the updater must not run at exit";
        EXPECT_EQ(settings.text(field::kUpdaterVersion), "100000");
        EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp"));
    }
}

TEST(VersionList, LinesAreVersionsThenDigests) {
    const std::string digest(64, 'a');
    // CR LF line ends are accepted, the unknown "future" line is ignored, and formatting then
    // parsing gives the same list back.
    auto full = VersionList::parse("902021\r\n100001\r\nriredizuvoro " + digest + "\nupdate " + digest +
                                   "\nfuture " + digest + "\n");
    ASSERT_TRUE(full.ok()) << full.error();
    EXPECT_EQ(full->programVersion, "902021");
    EXPECT_EQ(full->updaterVersion, "100001");
    EXPECT_EQ(full->programDigest, digest);
    EXPECT_EQ(full->updaterDigest, digest);
    EXPECT_EQ(*VersionList::parse(VersionList::format(*full)), *full);
    // A list holding only the program version gets "0" as the updater version and empty digests.
    auto shortList = VersionList::parse("5");
    ASSERT_TRUE(shortList.ok());
    EXPECT_EQ(shortList->updaterVersion, "0");
    EXPECT_EQ(shortList->programDigest, "");
    for (const char* bad :
         {"x\n", "1\n-2\n", "1\n2\nriredizuvoro abc\n", "1\n2\nupdate\n", "1234567890\n",
          "1\n2\nriredizuvoro AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"})
        EXPECT_FALSE(VersionList::parse(bad).ok()) << bad;
}

TEST(UpdateVersions, NewerOnlyWhenTheServerNumberIsGreater) {
    struct {
        int own;
        const char* server;
        bool newer;
    } cases[] = {{902020, "902020", false}, {902020, "902021\r", true},
                 {902020, "", false},       {0, "garbage", false},
                 {5, " 6", true},           {7, "6", false}};
    for (const auto& c : cases)
        EXPECT_EQ(serverVersionIsNewer(c.own, c.server), c.newer) << c.own << " vs " << c.server;
    EXPECT_EQ(stagedPackageName("default.dll"), "dn_9default.tmp");
    // Directory parts and only the final extension are dropped, so "../x.y.dll" becomes
    // "dn_9x.y.tmp".
    EXPECT_EQ(stagedPackageName("../x.y.dll"), "dn_9x.y.tmp");
}
