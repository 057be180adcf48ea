/*
 * Checks that a PackageDownload fetches compressed packages from the real portal process, expands
 * them into the installation folder and leaves no files behind when it fails. The fixture starts
 * the portal binary from the build tree and reaches it over loopback through a PortalWorld's
 * client. It points the download at a fixed folder on the portal's host. The last test uses its
 * own StallingServer to show that a transfer which stops sending, or which is cancelled from the
 * progress callback, fails with a reason and removes its partial files.
 */
#include "workers/PackageDownload.h"

#include "../portal/PortalTestSupport.h"
#include "../server/PortalProcess.h"
#include "platform/linux/CurlInternet.h"
#include "platform/linux/MspackLzExpand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// An installation folder and the real portal's download area, reached over loopback.
class PackageDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The portal is taken from the build tree, so the tests cannot run until it has been
        // built; the assertion ends SetUp early.
        fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        ASSERT_TRUE(fs::exists(binary)) << binary;
        fs::create_directories(install / "skin");
        portal = std::make_unique<tolva::testing::PortalProcess>(binary, folder / "portal");
        // A port of 0 means the portal did not start, and its first output line is printed to show
        // why.
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        endpoints.downloadHost = "http://" + std::string(portal->address().substr(7));
        endpoints.downloadFolder = "/ravevivi_downloads/z1000/";
        // Built last because it needs world's client and the endpoints filled in above.
        download = std::make_unique<PackageDownload>(world->client, endpoints, install, lz);
    }

    // Declared first, so it is destroyed after the portal and the download, which work inside it,
    // and it exists before install is derived from it.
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
    // The expanded package must match, byte for byte, the copy in the install tree.
    EXPECT_EQ(tolva::testing::readText(install / "en.dll"),
              tolva::testing::readText(fs::path(TOLVA_INSTALL_DIR) / "en.dll"));
    // dn_9.tmp is where the compressed transfer lands before it is expanded.
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp")) << "the compressed file goes once expanded";
    ASSERT_FALSE(progress.empty());
    // Progress is reported from 0 upward, so the first value seen is 0.
    EXPECT_EQ(progress.front(), 0);
}

TEST_F(PackageDownloadTest, SkinPackageIsExpandedBesideTheSkinsOnlyWhenAsked) {
    // With false the skin stays compressed as dn_9.tmp at the top of the installation folder.
    ASSERT_EQ(download->skinDownload("default.dll", false), PackageDownload::kReceived);
    EXPECT_TRUE(fs::exists(install / "dn_9.tmp"));
    // With true it is expanded into skin/ and keeps the temporary name, which is why the test
    // reads skin/dn_9.tmp and not skin/default.dll.
    ASSERT_EQ(download->skinDownload("default.dll", true), PackageDownload::kReceived);
    EXPECT_EQ(tolva::testing::readText(install / "skin" / "dn_9.tmp"),
              tolva::testing::readText(fs::path(TOLVA_INSTALL_DIR) / "skin" / "default.dll"));
}

TEST_F(PackageDownloadTest, MissingFilesAndDamagedArchivesLeaveNothingBehind) {
    // An existing package that a failed attempt must leave untouched.
    tolva::testing::writeText(install / "fr.dll", "the old package");
    // A name that climbs out of the folder fails instead of being fetched.
    EXPECT_EQ(download->languageDownload("../../etc/nothing.dll"), PackageDownload::kFailed);
    EXPECT_EQ(download->skinDownload("nothing.dll", true), PackageDownload::kFailed);
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp"));
    // The ".part" file is the unfinished transfer; neither it nor the finished temporary file may
    // remain.
    EXPECT_FALSE(fs::exists(install / "dn_9.tmp.part"));

    // The file opens like a compressed archive, but its body is not a valid one.
    tolva::testing::writeText(install / "broken.dl_", "SZDD\x88\xf0\x27\x33"
                                                      "A"
                                                      "garbage");
    // The failed expansion returns false and writes nothing over the target.
    EXPECT_FALSE(download->expand(install / "broken.dl_", install / "fr.dll"));
    EXPECT_TRUE(fs::exists(install / "broken.dl_")) << "kept for another try";
    EXPECT_EQ(tolva::testing::readText(install / "fr.dll"), "the old package");
}

namespace {

// A server on a loopback port of its own that answers every request with the start of a large
// file and then sends nothing more until it is stopped.
class StallingServer {
public:
    // The address is zeroed, so the port is 0 and the system picks a free one, which getsockname
    // then reads back; if any step fails, m_port stays 0 and no thread starts.
    StallingServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StallingServer() {
        // The flag is set before shutdown, which makes the blocked accept fail, so serve returns
        // and every answer loop ends its wait.
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        // Clients are joined only after the serve thread has ended, so m_clients can no longer
        // grow while it is being walked.
        for (std::thread& client : m_clients)
            client.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    void serve() {
        while (!m_stop) {
            int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            // Each connection gets its own thread, so one stalled client does not hold up the next
            // accept; only the serve thread appends here.
            m_clients.emplace_back([this, client] { answer(client); });
        }
    }
    void answer(int client) {
        char request[4096];
        (void)!::recv(client, request, sizeof request, 0); // the request itself does not matter
        // The header promises 100000 bytes but only 20000 follow, so the client keeps waiting for
        // the rest.
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(20000, 'S');
        (void)!::send(client, head.data(), head.size(), MSG_NOSIGNAL); // nor does a client already gone
        // The connection stays open and silent, with the stop flag checked every 20 ms, until the
        // destructor runs.
        while (!m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    // Atomic because the destructor writes it while the serve and answer threads read it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_clients;
};

} // namespace

TEST(PackageDownloadStall, AStalledOrCancelledTransferFailsWithAReasonAndLeavesNoFile) {
    StallingServer server;
    // A port of 0 means the server could not listen.
    ASSERT_GT(server.port(), 0);
    tolva::testing::TempFolder folder;
    platform::MspackLzExpand lz;
    PortalEndpoints endpoints;
    endpoints.downloadHost = "http://127.0.0.1:" + std::to_string(server.port());
    endpoints.downloadFolder = "/ravevivi_downloads/z1000/";

    struct Case {
        const char* name;
        bool cancel;
    };
    // Both cases run against the same server, but each iteration builds its own client, world and
    // download.
    for (const Case c : {Case{"stalled", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        // A second without a byte stands for the program's thirty.
        platform::CurlInternet internet(platform::CurlInternet::Timeouts{
            std::chrono::milliseconds(5000), std::chrono::seconds(1), std::chrono::milliseconds(1000)});
        test::PortalWorld world(internet, PortalHost{"127.0.0.1", server.port(), endpoints.downloadHost});
        PackageDownload download(world.client, endpoints, folder.path(), lz);
        std::atomic<bool> cancel{false};
        download.setCancel(&cancel);
        // The cancel comes once the first bytes are in, while the server holds back the rest.
        download.setProgress([&](int percent) {
            // A percent above 0 arrives only after the first 20000 bytes, so the cancel happens
            // during the stall and not before the transfer has begun.
            if (c.cancel && percent > 0)
                cancel = true;
        });
        EXPECT_EQ(download.download("skin/night.dll", folder / "dn_99.tmp", 150000),
                  PackageDownload::kFailed);
        EXPECT_FALSE(download.failure().empty());
        // Only the cancelled case gives this exact message; the stalled case must fail with some
        // other, non-empty reason.
        EXPECT_EQ(download.failure() == "The download was cancelled.", c.cancel) << download.failure();
        EXPECT_FALSE(fs::exists(folder / "dn_99.tmp"));
        // The partial transfer is removed in both cases.
        EXPECT_FALSE(fs::exists(folder / "dn_99.tmp.part"));
    }
}
