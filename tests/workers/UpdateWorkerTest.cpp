#include "workers/UpdateWorker.h"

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

using namespace tolva;
namespace fs = std::filesystem;
using tolva::testing::readText;
using tolva::testing::writeText;

namespace {

// Compresses content with the real mscompress, as the portal's download area holds files.
std::string compressed(const fs::path& scratch, const std::string& content) {
    fs::create_directories(scratch);
    writeText(scratch / "file", content);
    std::string command = "cd '" + scratch.string() + "' && mscompress file >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    std::string packed = readText(scratch / "file_");
    fs::remove(scratch / "file_");
    return packed;
}

// Files of a realistic size: mscompress garbles the first bytes of a file of a few bytes.
std::string repeated(const std::string& line) {
    std::string text;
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
        ASSERT_TRUE(settings.createDefaultFile().ok());
        const std::string base(portal->address());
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
        ASSERT_FALSE(key.empty());
        auto publicKey = Signature::publicKeyOf(key);
        ASSERT_TRUE(publicKey.ok());
        trusted = *publicKey;
        // The shipped packages' own versions: nothing is newer unless a test says so.
        offer("skin/default.ver", "0\n");
        offer("lang/en.ver", "0\n");
    }

    void offer(const std::string& name, const std::string& content) {
        writeText(folder / "portal" / "downloads" / "z1000" / name, content);
    }
    // A program file on offer: compressed, with its signature made over signedContent.
    void offerProgram(const std::string& name, const std::string& content, const std::string& signedContent) {
        offer(name + ".ex_", compressed(folder / "scratch", content));
        auto signature = Signature::sign(key, signedContent);
        ASSERT_TRUE(signature.ok());
        offer(name + ".sig", *signature);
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
                                     ++usageStarts;
                                 }};
    }
    void runWorker(int skinVersion = 0, int languageVersion = 0) {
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
    int usageStarts = 0;
    std::unique_ptr<tolva::testing::PortalProcess> portal;
    std::unique_ptr<test::PortalWorld> world;
};

} // namespace

TEST_F(UpdateWorkerTest, EqualVersionsDownloadNothing) {
    offer("download.ver", "902020\n100000\n");
    runWorker();
    EXPECT_EQ(state.downloadAttempts, -1);
    EXPECT_EQ(state.stagedFiles, 0);
    EXPECT_TRUE(state.checkComplete);
    EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp"));
}

TEST_F(UpdateWorkerTest, RegistersOnceAndStartsTheUsageWorker) {
    offer("download.ver", "902020\n100000\n");
    runWorker();
    const std::string identity = settings.text(field::kInstallationId);
    EXPECT_EQ(identity.size(), 16u) << identity;
    EXPECT_EQ(usageStarts, 1);

    // With the identity already set no second one is asked for.
    runWorker();
    EXPECT_EQ(settings.text(field::kInstallationId), identity);
    EXPECT_EQ(usageStarts, 2);
}

TEST_F(UpdateWorkerTest, SkinAndLanguageBothStagedCountTwoFilesForOneAttempt) {
    offer("skin/default.ver", "7\n");
    offer("lang/en.ver", "7\n");
    const std::string skin = repeated("the new skin\n");
    const std::string language = repeated("the new language\n");
    offer("skin/default.dl_", compressed(folder / "scratch", skin));
    offer("lang/en.dl_", compressed(folder / "scratch", language));
    offer("download.ver", "902020\n100000\n");
    runWorker(6, 6);
    EXPECT_EQ(state.stagedFiles, 2);
    EXPECT_EQ(state.downloadAttempts, 1);
    EXPECT_EQ(readText(install / "skin" / "dn_9default.tmp"), skin);
    EXPECT_EQ(readText(install / "dn_9en.tmp"), language);
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp"));
}

TEST_F(UpdateWorkerTest, ErrorRepliesAreRefusedAndNothingIsStaged) {
    for (std::string reply : {"<html>not found</html>", "ERR no such file", "eRror"}) {
        SCOPED_TRACE(reply);
        state.downloadAttempts = -1;
        state.stagedFiles = 0;
        offer("download.ver", "902021\n100000\n");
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
    offer("download.ver", "902021\n100000\n");
    runWorker();
    EXPECT_EQ(state.downloadAttempts, 1);
    EXPECT_EQ(state.stagedFiles, 1);
    EXPECT_TRUE(state.checkComplete);
    EXPECT_EQ(readText(install / "dn_1riredizuvoro.tmp"), program);
    EXPECT_TRUE(
        Signature::verifyFile(trusted, install / "dn_1riredizuvoro.tmp", install / "dn_1riredizuvoro.tmp.sig")
            .ok());
    EXPECT_FALSE(fs::exists(install / "dn_1.tmp"));

    std::vector<uint64_t> progress;
    bool done = false;
    struct Receiver : platform::MessageReceiver {
        std::vector<uint64_t>& progress;
        bool& done;
        Receiver(std::vector<uint64_t>& p, bool& d) : progress(p), done(d) {}
        void onMessage(platform::Message& m) override {
            if (m.id == kUpdateProgress)
                progress.push_back(m.wparam);
            if (m.id == kUpdateCheckDone)
                done = true;
        }
    } receiver(progress, done);
    world->loop.setThreadReceiver(&receiver);
    world->loop.runPending();
    EXPECT_TRUE(done);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0u);
    EXPECT_GT(progress.back(), 0u);
    EXPECT_LE(progress.back(), 100u);
}

TEST_F(UpdateWorkerTest, TamperedOrUnsignedProgramStagesNothing) {
    const std::string program(40000, 'p');
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"signature of other content",
         [&] {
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
             key = tolva::testing::makeTestSigningKey();
             offerProgram("riredizuvoro", program, program);
             key = ownKey;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.downloadAttempts = -1;
        state.stagedFiles = 0;
        c.prepare();
        offer("download.ver", "902021\n100000\n");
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
    offer("download.ver", "902020\n100001\n");
    offerProgram("update", updater, "a different updater");
    runWorker();
    EXPECT_EQ(readText(install / "update"), "the old updater");
    EXPECT_EQ(state.stagedFiles, 0);
    EXPECT_EQ(settings.text(field::kUpdaterVersion), "100000");

    offerProgram("update", updater, updater);
    runWorker();
    EXPECT_EQ(readText(install / "update"), updater);
    EXPECT_EQ(settings.text(field::kUpdaterVersion), "100001");
    EXPECT_EQ(state.stagedFiles, 1);
    EXPECT_FALSE(fs::exists(install / "update.unchecked"));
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
    EXPECT_EQ(stagedPackageName("../x.y.dll"), "dn_9x.y.tmp");
}
