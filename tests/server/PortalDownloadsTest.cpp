// The download area: distribution configurations made for the address the
// portal listens on, the build's compressed packages, and files a data folder
// brings along.

#include "PortalFixture.h"

#include <vector>

namespace tolva::testing {
namespace {

// Text after the last CRLF is not returned: "a\r\nb" gives only "a".
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The value of a "#label#value" line.
std::string value(const std::string& line) {
    // The search starts at 1 to skip the leading '#'. With no second '#', npos + 1 wraps to 0 and
    // the whole line comes back.
    return line.substr(line.find('#', 1) + 1);
}

class PortalDownloads : public PortalTest {};

TEST_F(PortalDownloads, DistributionConfigurationPointsAtThisPortal) {
    std::string host = "127.0.0.1:" + std::to_string(m_portal->port());
    for (const char* target : {"/ravevivi_downloads/ser/tq10_default_en.txt",
                               "/ravevivi_downloads/z1000/ser/tq10_default_en.txt"}) {
        auto lines = crlfLines(get(target));
        ASSERT_EQ(lines.size(), 25u) << target;
        EXPECT_EQ(value(lines[0]), "default.dll");
        EXPECT_EQ(value(lines[1]), "/z1000/");
        EXPECT_EQ(value(lines[2]), host);
        EXPECT_EQ(value(lines[3]), "http://" + host + "/z1000/tolvamain.htm");
        EXPECT_EQ(value(lines[4]), "http://" + host);
        EXPECT_EQ(value(lines[7]), "en.dll");
        EXPECT_EQ(value(lines[8]), "/servlet/my");
        EXPECT_EQ(value(lines[17]), "http://" + host + "/tqr/");
        EXPECT_EQ(value(lines[22]), "http://" + host + "/tqr/notify");
    }
    EXPECT_EQ(value(crlfLines(get("/ravevivi_downloads/ser/tq10_default_fr.txt"))[7]), "fr.dll");
    EXPECT_EQ(get("/ravevivi_downloads/ser/tq10_unknown_xx.txt"), "HTTP 404");
}

TEST_F(PortalDownloads, ServesTheBuildsDownloadArea) {
    EXPECT_EQ(get("/ravevivi_downloads/z1000/download.ver"), "902020\n100000\n");
    std::filesystem::path built = TOLVA_PORTAL_DOWNLOADS;
    // Without built packages only the version file is checked.
    if (!std::filesystem::exists(built / "z1000/lang/en.dl_"))
        GTEST_SKIP() << "the language packages are not built";
    std::string packed = get("/ravevivi_downloads/z1000/lang/en.dl_");
    // The reply must be the built file byte for byte, starting with its fixed eight-byte header.
    EXPECT_EQ(packed.substr(0, 8), std::string("SZDD\x88\xf0\x27\x33", 8));
    EXPECT_EQ(packed, readText(built / "z1000/lang/en.dl_"));
    EXPECT_FALSE(get("/ravevivi_downloads/z1000/lang/en.ver").empty());
}

// Files in the data folder's downloads take precedence over the build's own, both for new names
// and for ones the build already has.
TEST_F(PortalDownloads, DataFolderFilesComeFirst) {
    writeText(dataPath() / "downloads/z1000/skin/blue.ver", "7\n");
    writeText(dataPath() / "downloads/z1000/download.ver", "902021\n100001\n");
    EXPECT_EQ(get("/ravevivi_downloads/z1000/skin/blue.ver"), "7\n");
    EXPECT_EQ(get("/ravevivi_downloads/z1000/download.ver"), "902021\n100001\n");
}

// The names cover a missing file, a ".." segment, percent-encoded slashes, an encoded leading
// slash and a bare folder. None may succeed, and each body must begin with something the program
// would refuse.
TEST_F(PortalDownloads, MissingOrUnsafeNamesAreErrorsThatNeverLookLikeAPackage) {
    for (const char* target :
         {"/ravevivi_downloads/z1000/skin/none.dl_", "/ravevivi_downloads/../portal.sqlite",
          "/ravevivi_downloads/z1000/..%2F..%2Fportal.sqlite", "/ravevivi_downloads/%2Fetc/passwd",
          "/ravevivi_downloads/z1000/skin/"}) {
        auto res = m_client->Get(target);
        ASSERT_TRUE(res) << target;
        EXPECT_NE(res->status, 200) << target;
        // The program refuses a download whose first bytes are "<" or "er".
        EXPECT_TRUE(res->body.starts_with("ER") || res->body.starts_with("<")) << target << ": " << res->body;
    }
}

} // namespace
} // namespace tolva::testing
