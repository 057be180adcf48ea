/*
 * Tests that WebKitBrowserFactory can start the web content process before any control exists.
 * Controls made later must show their pages in that same process. The first control's history must
 * hold nothing from the process start. webProcessChildren finds such processes by reading /proc,
 * and runUntil runs the GLib main loop until a condition holds or time runs out.
 */
#include "platform/linux/WebKitBrowserControl.h"
#include "platform/linux/WebKitBrowserFactory.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using tolva::platform::WebKitBrowserControl;
using tolva::platform::WebKitBrowserFactory;
namespace fs = std::filesystem;

namespace {

// The web processes this test process started (without the sandbox they are its children).
std::vector<int> webProcessChildren() {
    // Reads each /proc entry's stat line. The name lies between the first '(' and the last ')',
    // searched from both ends because a name may itself contain parentheses. The state and the
    // parent pid follow the closing one.
    std::vector<int> found;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are not processes, or processes that exited during the scan, give no line
        // and are skipped.
        if (!std::getline(stat, line))
            continue;
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        std::string state, parent;
        std::istringstream rest(line.substr(close + 1));
        rest >> state >> parent;
        // The kernel cuts process names to 15 characters, which is why only this prefix is
        // compared. Zombies are left out, so a child that has exited but not been reaped does not
        // count.
        if (parent == self && name.starts_with("WebKitWebProces") && state != "Z")
            found.push_back(std::stoi(entry.path().filename().string()));
    }
    return found;
}

// Each pass runs one non-blocking main-context iteration and then sleeps a millisecond, so engine
// events are handled without a busy spin. It returns false once the limit passes with the
// condition still false.
bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

} // namespace

// The program starts the web process before it has any control to show a page
// in; the controls it makes later must all run in that one process, and the
// page that started it must leave nothing in the first control's history.
TEST(WebKitEarlyProcess, ControlsJoinTheProcessStartedBeforeThemAndInheritNoHistory) {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "needs an X display";
    tolva::testing::TempFolder folder;
    WebKitBrowserFactory factory({(folder / "data").string(), (folder / "cache").string(), false});
    // No web process may exist yet, so any found later must be one the factory started.
    ASSERT_TRUE(webProcessChildren().empty());

    factory.startWebProcess();
    factory.startWebProcess(); // a second call starts nothing more
    ASSERT_TRUE(runUntil([] { return !webProcessChildren().empty(); }))
        << "no web process before the first control";
    // The pids found now are the reference set that must stay the same once pages load.
    const std::vector<int> early = webProcessChildren();

    auto firstHost = factory.createHostWindow();
    auto secondHost = factory.createHostWindow();
    auto first = factory.createControl(*firstHost, nullptr);
    auto second = factory.createControl(*secondHost, nullptr);
    ASSERT_TRUE(first && second);
    auto* firstView = dynamic_cast<WebKitBrowserControl&>(*first).view();
    auto* secondView = dynamic_cast<WebKitBrowserControl&>(*second).view();
    // Loading inline HTML with a base address gives each view a known URI to wait for, with no
    // network access.
    webkit_web_view_load_html(firstView, "<p>first</p>", "http://first.invalid/");
    webkit_web_view_load_html(secondView, "<p>second</p>", "http://second.invalid/");
    // Waits until both views have stopped loading and each reports a URI, bounded by runUntil's
    // 30-second default.
    ASSERT_TRUE(runUntil([&] {
        return !webkit_web_view_is_loading(firstView) && !webkit_web_view_is_loading(secondView) &&
               webkit_web_view_get_uri(firstView) && webkit_web_view_get_uri(secondView);
    }));

    // The pid list is unchanged, so no second web process appeared and both pages ran in the one
    // started early.
    EXPECT_EQ(webProcessChildren(), early) << "the pages are not shown by the process started early";
    EXPECT_STREQ(webkit_web_view_get_uri(firstView), "http://first.invalid/");
    // The first control cannot go back, so whatever page started the process left no entry in its
    // history.
    EXPECT_FALSE(webkit_web_view_can_go_back(firstView))
        << "the starting page is in the first control's history";
}
