/*
 * Runs a modal notice that close() can end from another thread. run shows either the skinned
 * template dialog or a GTK message dialog with Cancel. Under m_mutex it publishes how to close
 * that dialog, in m_dialog or m_closeShown. close sets m_closed and queues closeOnUiThread, which
 * ends whichever dialog is up. run returns true only when the dialog ended some other way than
 * through close().
 */
#include "platform/linux/GtkRequestProgressNotice.h"

#include "platform/linux/GtkTemplateDialog.h"

#include <gtk/gtk.h>

#include <string>

namespace tolva::platform {

// The response that close() gives the dialog, apart from every response a user can give.
constexpr int kClosedResponse = 1;

bool GtkRequestProgressNotice::runTemplate(GtkWindow* parent, std::string_view text,
                                           std::string_view caption) {
    GtkTemplateDialog dialog(m_template->layout, parent, m_template->look);
    dialog.setText(m_template->textControl, text);
    dialog.setTitle(caption);
    {
        std::lock_guard lock(m_mutex);
        // If close() came before the dialog was built, run returns false without ever showing it.
        if (m_closed)
            return false;
        // Refers to the dialog on this stack frame. It is cleared under the lock right after
        // runModal returns, so closeOnUiThread can call it only while the dialog exists.
        m_closeShown = [&dialog] {
            dialog.end(kClosedResponse);
        };
    }
    const int result = dialog.runModal([](int) {});
    bool closed = false;
    {
        std::lock_guard lock(m_mutex);
        m_closeShown = nullptr;
        closed = m_closed;
    }
    // Checking m_closed as well covers a close() whose idle callback has not run yet.
    return !closed && result != kClosedResponse;
}

bool GtkRequestProgressNotice::run(WindowId owner, std::string_view text, std::string_view caption) {
    GtkWindow* parent = m_findWindow ? m_findWindow(owner) : nullptr;
    if (m_template)
        return runTemplate(parent, text, caption);
    std::string message(text);
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_CANCEL,
                                               "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            gtk_widget_destroy(dialog);
            return false;
        }
        m_dialog = dialog;
    }
    // gtk_dialog_run spins a nested main loop, and closeOnUiThread's idle callback runs inside it.
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    bool closed = false;
    {
        std::lock_guard lock(m_mutex);
        m_dialog = nullptr;
        closed = m_closed;
    }
    gtk_widget_destroy(dialog);
    // The Cancel button gives GTK's negative cancel response, which never equals kClosedResponse,
    // so Cancel returns true.
    return !closed && response != kClosedResponse;
}

void GtkRequestProgressNotice::close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    // Queued for the user-interface thread; close() is called from worker threads.
    g_idle_add_full(G_PRIORITY_DEFAULT, &GtkRequestProgressNotice::closeOnUiThread,
                    new std::weak_ptr<GtkRequestProgressNotice>(weak_from_this()),
                    [](void* data) { delete static_cast<std::weak_ptr<GtkRequestProgressNotice>*>(data); });
}

int GtkRequestProgressNotice::closeOnUiThread(void* data) {
    auto notice = static_cast<std::weak_ptr<GtkRequestProgressNotice>*>(data)->lock();
    if (!notice)
        return G_SOURCE_REMOVE;
    GtkWidget* dialog = nullptr;
    std::function<void()> closeShown;
    {
        std::lock_guard lock(notice->m_mutex);
        dialog = notice->m_dialog;
        closeShown = notice->m_closeShown;
    }
    // Only one of the two run paths is active, so whichever of m_dialog or m_closeShown is set
    // gets used.
    if (dialog)
        gtk_dialog_response(GTK_DIALOG(dialog), kClosedResponse);
    if (closeShown)
        closeShown();
    return G_SOURCE_REMOVE;
}

} // namespace tolva::platform
