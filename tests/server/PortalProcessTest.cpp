// The program itself: its first line, its data folder, its request log and
// its end on SIGTERM.

#include "PortalFixture.h"

#include <regex>

namespace tolva::testing {
namespace {

class PortalProcessLife : public PortalTest {};

// The fixture's running portal is used as it is. Jo is registered, then SIGTERM must end the
// server with exit status 0. The sign-in after start() on the same data folder answers OK only if
// the account was kept in portal.sqlite.
TEST_F(PortalProcessLife, AnnouncesTheAddressAndKeepsDataAcrossRestarts) {
    // The whole first line must match, so nothing may follow the port number. PortalProcess reads
    // the port from this same line.
    EXPECT_TRUE(std::regex_match(m_portal->firstLine(), std::regex("listening on 127\\.0\\.0\\.1:[0-9]+")));
    EXPECT_TRUE(std::filesystem::exists(dataPath() / "portal.sqlite"));
    get("/servlet/my?e=reg&f=r&uid=jo&wpassw=pw&rpassw=&email=");

    EXPECT_EQ(m_portal->terminate(std::chrono::seconds(5)), std::optional<int>(0));
    start();
    // The reply repeats the user id and password as they were registered, which shows the row
    // survived the restart intact.
    EXPECT_EQ(get("/servlet/my?e=log&f=l&uid=jo&wpassw=pw"), "OK8\njo\npw\n\n\n");
}

// The update request leaves the client's connection open. terminate must still see exit status 0
// within five seconds; if it had to fall back to SIGKILL it would return nullopt, and the test
// would fail.
TEST_F(PortalProcessLife, EndsCleanlyOnSigtermWhileAClientHoldsAConnection) {
    EXPECT_EQ(get("/z1000/update"), "OK\n"); // keeps the connection alive
    EXPECT_EQ(m_portal->terminate(std::chrono::seconds(5)), std::optional<int>(0));
}

// The log must hold exactly one line per request, in order, with each wpassw and rpassw value
// replaced by an asterisk. A GET line ends in a space, and the POST line carries its body with CR
// and LF written as backslash escapes, so a body cannot add a line of its own.
TEST_F(PortalProcessLife, LogsOneLinePerRequestWithoutItsSecrets) {
    get("/servlet/my?e=log&f=l&uid=kim&wpassw=pw");
    post("/servlet/my", "e=log&f=l&uid=kim\r\n&wpassw=pw");
    get("/servlet/my?e=reg&f=r&uid=kim&wpassw=s3cret&rpassw=cat&email=k@example.org");
    get("/z1000/tolvamain.htm");
    std::string log = readText(logPath());
    EXPECT_EQ(log, "GET /servlet/my?e=log&f=l&uid=kim&wpassw=* \n"
                   "POST /servlet/my e=log&f=l&uid=kim\\r\\n&wpassw=*\n"
                   "GET /servlet/my?e=reg&f=r&uid=kim&wpassw=*&rpassw=*&email=k@example.org \n"
                   "GET /z1000/tolvamain.htm \n");
}

// Each case runs the binary through the shell with every argument single-quoted and its output
// discarded, and it must exit with status 2. The cases are: no options, a missing --data or
// --listen, a listen address without a port or with a port above 65535, an unknown option, and an
// unsupported or empty database location.
TEST(PortalCommandLine, RefusesWhatItDoesNotUnderstand) {
    TempFolder folder;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--listen", "127.0.0.1:0"},
        {"--data", folder.path().string()},
        {"--listen", "127.0.0.1", "--data", folder.path().string()},
        {"--listen", "127.0.0.1:70000", "--data", folder.path().string()},
        {"--listen", "127.0.0.1:0", "--data", folder.path().string(), "--verbose"},
        {"--listen", "127.0.0.1:0", "--data", folder.path().string(), "--database", "mysql://localhost/x"},
        {"--listen", "127.0.0.1:0", "--data", folder.path().string(), "--database", "sqlite:"},
    };
    for (const auto& args : cases) {
        std::string command = std::string(TOLVA_PORTAL_BINARY);
        for (const auto& arg : args)
            command += " '" + arg + "'";
        // std::system returns a wait status, so WIFEXITED and WEXITSTATUS decode it.
        int status = std::system((command + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
    }
}

// A sqlite: location given to --database must receive the store, and the data folder must get
// none.
TEST(PortalCommandLine, DatabaseOptionChoosesTheStore) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "elsewhere");
    std::vector<std::string> options = PortalTest::quickHashes();
    options.insert(options.end(), {"--database", "sqlite:" + (folder.path() / "elsewhere").string()});
    {
        // The braces end this portal's life before the files are checked, and its destructor sends
        // SIGTERM.
        PortalProcess portal(TOLVA_PORTAL_BINARY, folder.path() / "data", {}, options);
        ASSERT_GT(portal.port(), 0) << portal.firstLine();
        httplib::Client client("127.0.0.1", portal.port());
        EXPECT_TRUE(
            client.Get("/servlet/my?e=reg&f=r&uid=jo&wpassw=pw&rpassw=&email=")->body.starts_with("OK"));
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "elsewhere" / "portal.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data" / "portal.sqlite"));

    // A database that cannot be reached ends the start with a message, not a server without a store.
    PortalProcess unreachable(TOLVA_PORTAL_BINARY, folder.path() / "data", {},
                              {"--database", "postgresql://nobody@127.0.0.1:1/nothing"});
    // A server that cannot reach its database prints no listening line, so port() keeps its 0.
    // terminate then reaps the exit status 1 that the server chose for it.
    EXPECT_EQ(unreachable.port(), 0) << unreachable.firstLine();
    EXPECT_EQ(unreachable.terminate(std::chrono::seconds(5)), std::optional<int>(1));
}

} // namespace
} // namespace tolva::testing
