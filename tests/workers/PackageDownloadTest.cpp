#include "workers/PackageDownload.h"

#include "../portal/PortalTestSupport.h"
#include "../server/PortalProcess.h"
#include "platform/linux/CurlInternet.h"
#include "platform/linux/MspackLzExpand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// An installation folder and the real portal's download area, reached over loopback.
class PackageDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        ASSERT_TRUE(fs::exists(binary)) << binary;
        fs::create_directories(install / "skin");
        portal = std::make_unique<tolva::testing::PortalProcess>(binary, folder / "portal");
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        endpoints.downloadHost = "http://" + std::string(portal->address().substr(7));
        endpoints.downloadFolder = "/ravevivi_downloads/z1000/";
        download = std::make_unique<PackageDownload>(world->client, endpoints, install, lz);
    }

    tolva::testing::TempFolder folder;
    fs::path install = folder / "install";
    platform::CurlInternet internet;
    platform::MspackLzExpand lz;
    PortalEndpoints endpoints;
    std::unique_ptr<tolva::testing::PortalProcess> portal;
    std::unique_ptr<test::PortalWorld> world;
    std::unique_ptr<PackageDownload> download;
};

} // namespace

TEST_F(PackageDownloadTest, LanguagePackageArrivesExpandedUnderItsOwnName) {
    std::vector<int> progress;
    download->setProgress([&](int percent) { progress.push_back(percent); });
    EXPECT_EQ(download->remoteAddress("lang/en.dll"),
              endpoints.downloadHost + "/ravevivi_downloads/z1000/lang/en.dl_");
    ASSERT_EQ(download->languageDownload("en.dll"), PackageDownload::kReceived);
    EXPECT_EQ(tolva::testing::readText(install / "en.dll"),
              tolva::testing::readText(fs::path(TOLVA_INSTALL_DIR) / "en.dll"));
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp")) << "the compressed file goes once expanded";
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
}

TEST_F(PackageDownloadTest, SkinPackageIsExpandedBesideTheSkinsOnlyWhenAsked) {
    ASSERT_EQ(download->skinDownload("default.dll", false), PackageDownload::kReceived);
    EXPECT_TRUE(fs::exists(install / "dn_9.tmp"));
    ASSERT_EQ(download->skinDownload("default.dll", true), PackageDownload::kReceived);
    EXPECT_EQ(tolva::testing::readText(install / "skin" / "dn_9.tmp"),
              tolva::testing::readText(fs::path(TOLVA_INSTALL_DIR) / "skin" / "default.dll"));
}

TEST_F(PackageDownloadTest, MissingFilesAndDamagedArchivesLeaveNothingBehind) {
    tolva::testing::writeText(install / "fr.dll", "the old package");
    EXPECT_EQ(download->languageDownload("../../etc/nothing.dll"), PackageDownload::kFailed);
    EXPECT_EQ(download->skinDownload("nothing.dll", true), PackageDownload::kFailed);
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp"));
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp.part"));

    tolva::testing::writeText(install / "broken.dl_", "SZDD\x88\xf0\x27\x33"
                                                      "A"
                                                      "garbage");
    EXPECT_FALSE(download->expand(install / "broken.dl_", install / "fr.dll"));
    EXPECT_TRUE(fs::exists(install / "broken.dl_")) << "kept for another try";
    EXPECT_EQ(tolva::testing::readText(install / "fr.dll"), "the old package");
}
