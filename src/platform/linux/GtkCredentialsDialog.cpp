/*
 * Shows the credentials dialog on the user-interface thread for callers on any thread. ask runs
 * the dialog directly when called on that thread. Otherwise it packs the request into a shared
 * Question, queues askOnUiThread on the default main context and waits, waking every 100 ms to
 * check its cancel flag. While the dialog is open, the UI side stores in the Question a Closer
 * that ends it. An abandoned wait marks the Question and queues cancelOnUiThread, which calls that
 * Closer if there is one.
 */
#include "platform/linux/GtkCredentialsDialog.h"

#include "platform/linux/GtkTemplateDialog.h"

#include <gtk/gtk.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tolva::platform {

namespace {

// How an open dialog is closed from outside (the request went away); empty once it has closed.
using Closer = std::function<void()>;

// UI thread: the language's dialog in the skinned look.
std::optional<Credentials> runTemplate(const CredentialsTemplate& layout, const std::string& user,
                                       const std::function<void(Closer)>& shown) {
    // The codes the template dialog ends with; only kOk gives an answer.
    constexpr int kOk = 1;
    constexpr int kCancel = 2;
    GtkTemplateDialog dialog(layout.layout, nullptr, layout.look);
    dialog.setText(layout.userControl, user);
    // With a known user name, the cursor goes straight to the password.
    dialog.setFocus(user.empty() ? layout.userControl : layout.passwordControl);
    if (shown)
        shown([&dialog] { dialog.end(kCancel); });
    const int result = dialog.runModal([](int) {});
    // Once the dialog has closed, the stored closer is cleared, so a late cancel finds nothing to
    // close.
    if (shown)
        shown({});
    if (result != kOk)
        return std::nullopt;
    return Credentials{dialog.text(layout.userControl), dialog.text(layout.passwordControl)};
}

// UI thread: runs the dialog; `shown` (when given) learns how to close it while it is open.
std::optional<Credentials> runDialog(CredentialKind kind, const std::string& user,
                                     const std::shared_ptr<const CredentialsTemplate>& layout,
                                     const std::function<void(Closer)>& shown) {
    if (layout)
        return runTemplate(*layout, user, shown);
    const char* title = kind == CredentialKind::Server ? "Server login" : "Proxy login";
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title, nullptr, GTK_DIALOG_MODAL, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    GtkWidget* userEntry = gtk_entry_new();
    GtkWidget* passwordEntry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(userEntry), user.c_str());
    gtk_entry_set_visibility(GTK_ENTRY(passwordEntry), FALSE);
    gtk_entry_set_activates_default(GTK_ENTRY(userEntry), TRUE);
    gtk_entry_set_activates_default(GTK_ENTRY(passwordEntry), TRUE);
    gtk_grid_attach(GTK_GRID(grid), gtk_label_new("User name:"), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), userEntry, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), gtk_label_new("Password:"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), passwordEntry, 1, 1, 1, 1);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid, TRUE, TRUE, 0);
    gtk_widget_show_all(grid);
    if (!user.empty())
        gtk_widget_grab_focus(passwordEntry);

    if (shown)
        shown([dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); });
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (shown)
        shown({});
    std::optional<Credentials> answer;
    if (response == GTK_RESPONSE_OK)
        answer = Credentials{gtk_entry_get_text(GTK_ENTRY(userEntry)),
                             gtk_entry_get_text(GTK_ENTRY(passwordEntry))};
    // The entries' texts are copied out before the dialog and its entries are destroyed.
    gtk_widget_destroy(dialog);
    return answer;
}

// What a worker thread and the dialog on the UI thread share.
struct Question {
    CredentialKind kind;
    std::string user;
    std::shared_ptr<const CredentialsTemplate> layout;
    std::mutex mutex;
    std::condition_variable answered;
    // done and abandoned, like close and answer, are read and written only while holding mutex.
    bool done = false;
    bool abandoned = false;
    Closer close;
    std::optional<Credentials> answer;
};

int askOnUiThread(void* data) {
    // A local copy keeps the Question alive for the whole call, whatever the asking thread does
    // meanwhile.
    auto question = *static_cast<std::shared_ptr<Question>*>(data);
    {
        std::lock_guard lock(question->mutex);
        // A request cancelled before its turn came is dropped without showing anything.
        if (question->abandoned)
            return G_SOURCE_REMOVE;
    }
    auto answer = runDialog(question->kind, question->user, question->layout, [&question](Closer close) {
        std::lock_guard lock(question->mutex);
        question->close = std::move(close);
    });
    {
        std::lock_guard lock(question->mutex);
        question->answer = std::move(answer);
        question->done = true;
    }
    // Notified after the lock is released, so the waiter can take the lock at once.
    question->answered.notify_all();
    return G_SOURCE_REMOVE;
}

int cancelOnUiThread(void* data) {
    auto question = *static_cast<std::shared_ptr<Question>*>(data);
    Closer close;
    {
        std::lock_guard lock(question->mutex);
        // The closer is copied under the lock and called outside it, so the dialog code never runs
        // while the mutex is held.
        close = question->close;
    }
    // askOnUiThread was queued first and stores the closer before its dialog loop starts, so an
    // empty closer here means that call has already finished or returned early.
    if (close)
        close();
    return G_SOURCE_REMOVE;
}

// Always queued on the default context: g_main_context_invoke would run it right here, on the
// asking thread, whenever the user-interface thread does not hold the context at that moment.
void invokeOnUiThread(GSourceFunc function, const std::shared_ptr<Question>& question) {
    // The source owns a heap copy of the shared pointer; the destroy function frees it once the
    // source is removed, which each callback requests by returning G_SOURCE_REMOVE.
    g_idle_add_full(G_PRIORITY_DEFAULT, function, new std::shared_ptr<Question>(question),
                    [](void* data) { delete static_cast<std::shared_ptr<Question>*>(data); });
}

} // namespace

void GtkCredentialsDialog::useTemplate(CredentialsTemplate layout) {
    // Built outside the lock; askers that already copied the old pointer keep the template they
    // took.
    auto shared = std::make_shared<const CredentialsTemplate>(std::move(layout));
    std::lock_guard lock(m_templateMutex);
    m_template = std::move(shared);
}

std::optional<Credentials> GtkCredentialsDialog::ask(CredentialKind kind, std::string_view user,
                                                     const std::atomic<bool>* cancel) {
    std::shared_ptr<const CredentialsTemplate> layout;
    {
        std::lock_guard lock(m_templateMutex);
        layout = m_template;
    }
    // On the UI thread itself, queuing and waiting would block the very loop that must run the
    // dialog, so the dialog runs directly.
    if (std::this_thread::get_id() == m_uiThread)
        return runDialog(kind, std::string(user), layout, {});

    auto question = std::make_shared<Question>();
    question->kind = kind;
    question->user = user;
    question->layout = std::move(layout);
    invokeOnUiThread(&askOnUiThread, question);
    std::unique_lock lock(question->mutex);
    while (!question->done) {
        // The timed wait lets the loop see the cancel flag, which nothing notifies.
        question->answered.wait_for(lock, std::chrono::milliseconds(100));
        if (!question->done && cancel && cancel->load()) {
            // The request has gone: close the dialog if it is up, and never show it otherwise.
            question->abandoned = true;
            lock.unlock();
            invokeOnUiThread(&cancelOnUiThread, question);
            return std::nullopt;
        }
    }
    // The answer is moved out while the lock is still held; an empty optional means the user
    // cancelled.
    return std::move(question->answer);
}

} // namespace tolva::platform
