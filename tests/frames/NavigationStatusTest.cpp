/*
 * Checks the helpers behind the frame's status display: the status line text, the progress bar's
 * next value, drawing and erasing the padlock for secure pages, and whether a title may reach page
 * scripts. Only the lock test carries state, the shown flag it threads between calls.
 */
#include "frames/NavigationStatus.h"

#include <gtest/gtest.h>

using namespace tolva;

// Lower-case file: anywhere becomes the loading notice; file.htm without a colon and upper-case
// File: pass unchanged.
TEST(NavigationStatus, StatusLineHidesLocalFilePaths) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"file:///home/ann/page.htm", "Loading page..."},
        {"Opening file:C:/x", "Loading page..."},
        {"http://portal/file.htm", "http://portal/file.htm"},
        {"File:///upper/case", "File:///upper/case"}, // the rule is for the control's own spelling
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusLineText(c.text), c.shown) << c.text;
}

// The percentage rounds down (3 of 7 gives 42), caps at 100, copes with counts near two billion
// and never moves back below last. Progress of 0 or -1 empties the bar, while other negatives
// leave it as it was.
TEST(NavigationStatus, ProgressNeverGoesBackEmptiesWithoutValuesAndStopsAtTheWhole) {
    struct Case {
        int last;
        int progress;
        int maximum;
        int after;
    };
    const Case cases[] = {
        {kProgressEmpty, 50, 100, 50},
        {50, 30, 100, 50}, // backwards: the bar stays
        {50, 75, 100, 75},
        {50, 0, 0, kProgressEmpty},
        {kProgressEmpty, 0, 0, kProgressEmpty},
        {80, -1, 100, kProgressEmpty}, // loading has ended
        {80, 0, 100, kProgressEmpty},
        {kProgressEmpty, 150, 100, 100},
        {kProgressEmpty, 1, 1000, kProgressEmpty}, // under one percent draws nothing
        {20, 1, 1000, 20},
        {kProgressEmpty, 2000000000, 2000000000, 100}, // byte counts do not overflow
        {kProgressEmpty, 3, 7, 42},
        {30, -5, 100, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressAfter(c.last, c.progress, c.maximum), c.after)
            << c.last << " then " << c.progress << " of " << c.maximum;
}

// Secure means beginning with https in any case; a change comes only when that differs from the
// shown state.
TEST(NavigationStatus, LockIsDrawnOnceForSecurePagesAndErasedOnce) {
    // A run of pages as the content panel reaches them, with the change each makes.
    struct Step {
        const char* url;
        LockChange change;
    };
    const Step steps[] = {
        {"http://plain/", LockChange::None},   {"https://bank/", LockChange::Draw},
        {"HTTPS://bank/2", LockChange::None},  {"http://plain/", LockChange::Erase},
        {"ftp://files/", LockChange::None},    {"HttpS://again/", LockChange::Draw},
        {"about:blank", LockChange::Erase},    {"https", LockChange::Draw},
        {"http://s/https", LockChange::Erase},
    };
    // Changed only on Draw or Erase, as a caller drawing the lock would.
    bool shown = false;
    for (const Step& s : steps) {
        LockChange change = lockChangeFor(shown, s.url);
        EXPECT_EQ(change, s.change) << s.url;
        if (change != LockChange::None)
            shown = change == LockChange::Draw;
    }
}

// Only the title that begins with about: and holds script text is held back.
TEST(NavigationStatus, FrameMarkupTitlesWithScriptsStayAwayFromPageScripts) {
    EXPECT_TRUE(titleReachesScripts("Portal home"));
    EXPECT_TRUE(titleReachesScripts("about:blank"));
    EXPECT_TRUE(titleReachesScripts("javascript:void(0)"));
    EXPECT_TRUE(titleReachesScripts("Page about:javascript:"));
    EXPECT_FALSE(titleReachesScripts("about:<script>javascript:go()</script>"));
}
