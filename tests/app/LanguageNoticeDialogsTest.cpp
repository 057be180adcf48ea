// The credentials question and the progress notice built from the shipped English templates.
#include "app/LanguageDialogs.h"
#include "app/LanguagePackage.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "platform/linux/GtkCredentialsDialog.h"
#include "platform/linux/GtkRequestProgressNotice.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

using namespace tolva;
using namespace std::chrono_literals;

namespace {

// The toplevel window shown with this title, or null.
GtkWidget* shownWindow(const std::string& title) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* it = windows; it; it = it->next) {
        const char* text = gtk_window_get_title(GTK_WINDOW(it->data));
        if (text && title == text && gtk_widget_get_visible(GTK_WIDGET(it->data)))
            found = GTK_WIDGET(it->data);
    }
    g_list_free(windows);
    return found;
}

// Runs the main loop until done() holds or five seconds pass.
bool spinUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < end)
        g_main_context_iteration(nullptr, FALSE), std::this_thread::sleep_for(5ms);
    return done();
}

class LanguageNoticeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr))
            GTEST_SKIP() << "no display";
        auto loaded = LanguagePackage::load(std::filesystem::path(TOLVA_INSTALL_DIR) / "en.dll");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        language = std::move(*loaded);
        look.palette = dialogPalette(*language, nullptr, platform::PaletteSource::Language);
    }
    std::unique_ptr<LanguagePackage> language;
    platform::DialogLook look;
};

} // namespace

TEST_F(LanguageNoticeDialogs, CredentialsQuestionUsesTheTemplateAndGoesWithItsRequest) {
    platform::GtkCredentialsDialog credentials;
    auto layout = language->dialog(language_dialog::kCredentials);
    ASSERT_TRUE(layout.ok());
    credentials.useTemplate({*layout, look, credentials_control::kUser, credentials_control::kPassword});
    // The dialog runs a loop of its own: a check on that loop sees it shown and lets the request
    // go away, as when its window closes.
    struct Watch {
        std::string title;
        std::atomic<bool> cancel{false};
        bool seen = false;
    } watch{layout->title};
    g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* watch = static_cast<Watch*>(data);
            if (!shownWindow(watch->title))
                return G_SOURCE_CONTINUE;
            watch->seen = true;
            watch->cancel = true;
            return G_SOURCE_REMOVE;
        },
        &watch);
    auto answer = std::async(std::launch::async, [&] {
        return credentials.ask(platform::CredentialKind::Server, "bob", &watch.cancel);
    });
    ASSERT_TRUE(spinUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    EXPECT_TRUE(watch.seen) << "the question was not shown";
    EXPECT_FALSE(answer.get());
    EXPECT_TRUE(spinUntil([&] { return shownWindow(layout->title) == nullptr; })) << "the question stayed";
}

TEST_F(LanguageNoticeDialogs, ProgressNoticeUsesTheTemplateAndClosesFromAnotherThread) {
    platform::GtkRequestProgressNotices notices;
    auto layout = language->dialog(language_dialog::kProgressNotice);
    ASSERT_TRUE(layout.ok());
    notices.useTemplate({*layout, look, notice_control::kText});
    auto notice = notices.make();
    // Once the notice shows, the request ends (close() is what a request's thread calls).
    struct Watch {
        std::shared_ptr<platform::RequestProgressNotice> notice;
        bool seen = false;
    } watch{notice};
    g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* watch = static_cast<Watch*>(data);
            if (!shownWindow("Waiting"))
                return G_SOURCE_CONTINUE;
            watch->seen = true;
            std::thread([notice = watch->notice] { notice->close(); }).join();
            return G_SOURCE_REMOVE;
        },
        &watch);
    // run() returns false: closed by close(), not cancelled by the user.
    EXPECT_FALSE(notice->run(platform::kNoWindow, "The portal is slow", "Waiting"));
    EXPECT_TRUE(watch.seen);
}
