// A page kept through window.external while signed out: what reaches the
// portal, and what the user is told for each kind of answer.
#include "frames/PageShare.h"

#include "fakes/FakeInternet.h"
#include "portal/PortalTestSupport.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using namespace std::chrono_literals;

TEST(PageShare, TheUserHearsOfTheShareOnlyWhenThePortalTookIt) {
    struct Case {
        const char* what;
        test::FakeInternet::Reply reply;
        // The one box shown afterwards: the notice when taken, else the refusal.
        const char* text;
        const char* caption;
    };
    test::FakeInternet::Reply taken;
    taken.body = "OK\n";
    test::FakeInternet::Reply refused;
    refused.body = "ERInvalid Id";
    test::FakeInternet::Reply gone;
    gone.sendFails = true;
    const Case cases[] = {
        {"taken", taken, "R&D notes <4502>", "<4011>"},
        {"refused (nobody signed in)", refused, "<7002>", nullptr},
        {"the portal vanished", gone, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        test::FakeInternet internet;
        test::PortalWorld world{internet};
        internet.script(c.reply);
        const platform::WindowId owner = 77;
        PageShare share({world.client, world.loop, world.messageBox, world.strings}, "/servlet/my", owner);
        ASSERT_TRUE(share.share("", "R&D notes", "http://example.org/notes?a=1&b=2")) << c.what;
        ASSERT_TRUE(world.loop.runUntil([&] { return !world.messageBox.shown.empty(); }, 20s)) << c.what;
        world.loop.runPending();

        if (!c.reply.sendFails) {
            // A title and address holding "&" arrive whole.
            ASSERT_EQ(internet.requests().size(), 1u) << c.what;
            EXPECT_EQ(
                internet.requests().front().target,
                "/servlet/my?e=urlu&f=i&uid=&t=N&d=R%26D%20notes&url=http://example.org/notes%3Fa=1%26b=2")
                << c.what;
        }
        ASSERT_EQ(world.messageBox.shown.size(), 1u) << c.what;
        const auto& box = world.messageBox.shown.front();
        if (c.text) {
            EXPECT_EQ(box.text, c.text) << c.what;
        }
        if (c.caption) {
            EXPECT_EQ(box.caption, c.caption) << c.what;
            EXPECT_EQ(box.owner, owner);
        } else {
            EXPECT_EQ(box.text.find("<4502>"), std::string::npos)
                << c.what << ": a failure reported as added";
        }
    }
}

} // namespace
} // namespace tolva
