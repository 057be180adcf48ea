/*
 * Round-trips a non-ASCII address through the GTK text clipboard, and skips the test when there is
 * no X display for gtk_init_check to open.
 */
#include "platform/linux/GtkClipboard.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>

TEST(GtkTextClipboard, TextWrittenIsReadBack) {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "needs an X display";
    tolva::platform::GtkTextClipboard clipboard;
    clipboard.setText("http://example.test/caf\xC3\xA9");
    EXPECT_EQ(clipboard.text(), "http://example.test/caf\xC3\xA9");
}
