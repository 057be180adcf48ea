// The portal client's session against the reference portal over loopback:
// kept across requests, in a cookie file only the user can read, and handed
// to the browser engine so that the portal's pages are signed in too.
#include "portal/PortalSession.h"
#include "PortalTestSupport.h"
#include "platform/linux/CurlInternet.h"
#include "platform/linux/WebKitBrowserCookies.h"
#include "platform/linux/WebKitBrowserFactory.h"
#include "portal/Messages.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"
#include "server/PortalProcess.h"
#include "support/TempFolder.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tolva {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The portal client of one run of the program: its HTTP client, the fakes
// around it, and one window's request channel.
struct ClientRun {
    ClientRun(std::unique_ptr<platform::CurlInternet> httpClient, const testing::PortalProcess& portal)
        : internet(std::move(httpClient)),
          world(*internet, PortalHost{"127.0.0.1", portal.port(), portal.address()}), window(world.loop),
          sink(world.loop, world.messageBox, world.strings), request(world.client) {
        sink.setWindow(window.id);
        request.SetSink(&sink);
    }

    // Sends one servlet request and returns the reply, or "failed: " and why.
    std::string exchange(std::string formData) {
        window.received.clear();
        request.Start("/servlet/my", "GET", std::move(formData), kPortalReplyMessage, false);
        if (!world.loop.runUntil([this] { return !window.received.empty(); }, 20s))
            return "no reply";
        return request.Failed() ? "failed: " + request.ErrorText() : std::string(request.Body());
    }

    std::unique_ptr<platform::CurlInternet> internet;
    test::PortalWorld world;
    test::RecordingWindow window;
    ReplySink sink;
    PortalRequest request;
};

class PortalSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        if (!fs::exists(binary))
            GTEST_SKIP() << "the portal server is not built: " << binary;
        portal = std::make_unique<testing::PortalProcess>(binary, folder / "portal");
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
    }

    // A run whose cookies live in the file, or in memory only.
    std::unique_ptr<ClientRun> run(fs::path cookieFile) {
        auto internet = std::make_unique<platform::CurlInternet>(
            platform::CurlInternet::Timeouts{5000ms, 10s, 1000ms}, std::move(cookieFile));
        return std::make_unique<ClientRun>(std::move(internet), *portal);
    }

    // A run with the program's own HTTP client, its cookies in the user's data folder.
    std::unique_ptr<ClientRun> programRun(const fs::path& dataHome) {
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        auto internet = std::make_unique<platform::CurlInternet>();
        unsetenv("XDG_DATA_HOME");
        return std::make_unique<ClientRun>(std::move(internet), *portal);
    }

    testing::TempFolder folder;
    std::unique_ptr<testing::PortalProcess> portal;
};

// What the buddy lists of alice answer: the account-scoped request every test uses.
constexpr const char* kBuddies = "e=bud&f=r&uid=alice&cat=0";

TEST_F(PortalSessionTest, SignInHoldsForEveryLaterRequest) {
    auto client = run({});
    EXPECT_EQ(client->exchange(kBuddies), "failed: Invalid Id");
    ASSERT_EQ(client->exchange("e=reg&f=r&uid=alice&wpassw=pw&rpassw=&email=").substr(0, 6), "alice\n");
    EXPECT_EQ(client->exchange(kBuddies), "");
    // Another window's channel of the same run is signed in as well.
    PortalRequest other(client->world.client);
    ReplySink sink(client->world.loop, client->world.messageBox, client->world.strings);
    sink.setWindow(client->window.id);
    other.SetSink(&sink);
    client->window.received.clear();
    other.Start("/servlet/my", "GET", "e=catu&f=i&uid=alice&d=News&t=N", kPortalReplyMessage, false);
    ASSERT_TRUE(client->world.loop.runUntil([&] { return !client->window.received.empty(); }, 20s));
    EXPECT_FALSE(other.Failed()) << other.ErrorText();
}

TEST_F(PortalSessionTest, CookieFileIsTheUsersAndOutlivesTheProgram) {
    testing::TempFolder data;
    fs::path file = data.path() / "tolva" / "portal-cookies.txt";
    auto first = programRun(data.path());
    ASSERT_EQ(first->exchange("e=reg&f=r&uid=alice&wpassw=pw&rpassw=&email=").substr(0, 6), "alice\n");
    auto mode = [&] {
        return fs::status(file).permissions() & fs::perms::all;
    };
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(mode(), fs::perms::owner_read | fs::perms::owner_write);
    std::string kept = testing::readText(file);
    EXPECT_NE(kept.find("#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\ttqsid\t"), std::string::npos) << kept;

    // Written anew on every sign-in, and the user's alone each time.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    ASSERT_EQ(first->exchange("e=log&f=l&uid=alice&wpassw=pw").substr(0, 6), "alice\n");
    EXPECT_EQ(mode(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(testing::readText(file), kept);
    first.reset();

    // The next run starts signed in.
    fs::permissions(file, fs::perms::others_read, fs::perm_options::add);
    auto second = programRun(data.path());
    EXPECT_EQ(mode(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(second->exchange(kBuddies), "");
    // A damaged file costs the cookies, not the run.
    second.reset();
    testing::writeText(file, "garbage\t\x01\n#HttpOnly_\n\t\t\t\t\t\t\n");
    auto third = programRun(data.path());
    EXPECT_EQ(third->exchange(kBuddies), "failed: Invalid Id");
}

TEST_F(PortalSessionTest, PortalPagesInTheBrowserShareTheSession) {
    if (!gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "no display for the browser engine";
    testing::TempFolder engineData;
    platform::WebKitBrowserFactory browsers(
        {(engineData / "data").string(), (engineData / "cache").string(), /*sandbox=*/false});
    platform::WebKitBrowserCookies engineCookies(browsers);
    auto client = run({});

    // Before anyone signed in there is nothing to hand over.
    std::optional<bool> shared;
    SharePortalSession(client->world.client, engineCookies, [&](bool ok) { shared = ok; });
    EXPECT_EQ(shared, std::optional<bool>(false));

    ASSERT_EQ(client->exchange("e=reg&f=r&uid=alice&wpassw=pw&rpassw=&email=").substr(0, 6), "alice\n");
    shared.reset();
    SharePortalSession(client->world.client, engineCookies, [&](bool ok) { shared = ok; });
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!shared && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    ASSERT_EQ(shared, std::optional<bool>(true));

    std::optional<std::vector<platform::HttpCookie>> held;
    engineCookies.read(portal->address() + "/z1000/tolvamain.htm", [&](auto cookies) { held = cookies; });
    while (!held && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    ASSERT_TRUE(held);
    auto clientCookies = client->internet->cookiesFor(portal->address() + "/");
    bool found = false;
    for (const platform::HttpCookie& cookie : *held) {
        if (cookie.name != "tqsid")
            continue;
        found = true;
        EXPECT_TRUE(cookie.httpOnly);
        for (const platform::HttpCookie& own : clientCookies) {
            if (own.name == "tqsid") {
                EXPECT_EQ(cookie.value, own.value);
            }
        }
    }
    EXPECT_TRUE(found);

    // A portal page in a view of the engine is signed in as alice.
    GtkWidget* view = webkit_web_view_new_with_context(browsers.context());
    g_object_ref_sink(view);
    bool loaded = false;
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                         if (event == WEBKIT_LOAD_FINISHED)
                             *static_cast<bool*>(done) = true;
                     }),
                     &loaded);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), (portal->address() + "/z1000/tolvamain.htm").c_str());
    while (!loaded && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    ASSERT_TRUE(loaded);
    std::optional<std::string> text;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), "document.querySelector('.who').textContent", -1, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer out) {
            JSCValue* value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            char* string = value ? jsc_value_to_string(value) : nullptr;
            *static_cast<std::optional<std::string>*>(out) = string ? string : "";
            g_free(string);
            if (value)
                g_object_unref(value);
        },
        &text);
    while (!text && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(text, std::optional<std::string>("Signed in as alice Sign out"));
    g_object_unref(view);
}

} // namespace
} // namespace tolva
