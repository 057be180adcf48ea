/*
 * Keeps a separate top-level window that lists downloads, one Row of widgets per download id, with
 * a Clear button below the list. setRows makes the window match the list it is given: rows whose
 * id is missing are destroyed, and the rest are created or updated in place through rowFor. Button
 * clicks reach the Actions handlers through the static Signals callbacks, which get either the Row
 * or the view as data. Closing the window only hides it, so present shows the same window and rows
 * again.
 */
#include "platform/linux/GtkDownloadsView.h"

#include "platform/CssColour.h"

#include <gtk/gtk.h>

#include <string>

namespace tolva::platform {

// One download's widgets:
//   +--------------------------------------------------+
//   | name                                             |
//   | [=============progress=============            ] |
//   | status text              [Cancel] [Open folder]  |
//   +--------------------------------------------------+
struct GtkDownloadsView::Row {
    // Lets a button callback, given only the row, reach the view's actions.
    GtkDownloadsView* view;
    // The download's id: the key of this row in m_rows and the value passed to cancel and
    // openFolder.
    uint64_t id;
    // The row's outer box; destroying it destroys every widget inside it.
    GtkWidget* box;
    GtkWidget* name;
    GtkWidget* progress;
    GtkWidget* status;
    GtkWidget* cancel;
    GtkWidget* openFolder;
};

struct GtkDownloadsView::Signals {
    // Hides instead of closing; returning TRUE stops the default handler from destroying the
    // window.
    static gboolean deleteEvent(GtkWidget* window, GdkEvent*, gpointer) {
        gtk_widget_hide(window);
        return TRUE;
    }
    static void cancelClicked(GtkButton*, gpointer data) {
        auto* row = static_cast<Row*>(data);
        if (row->view->m_actions.cancel)
            row->view->m_actions.cancel(row->id);
    }
    static void openFolderClicked(GtkButton*, gpointer data) {
        auto* row = static_cast<Row*>(data);
        if (row->view->m_actions.openFolder)
            row->view->m_actions.openFolder(row->id);
    }
    static void clearClicked(GtkButton*, gpointer data) {
        auto* view = static_cast<GtkDownloadsView*>(data);
        if (view->m_actions.clearFinished)
            view->m_actions.clearFinished();
    }
};

GtkDownloadsView::GtkDownloadsView(const std::array<Colour, 8>& colours) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Sinks the floating reference so m_window is owned here; the destructor destroys the window
    // and then drops this reference.
    g_object_ref_sink(m_window);
    gtk_widget_set_name(m_window, "tolva-downloads");
    gtk_window_set_default_size(GTK_WINDOW(m_window), 480, 300);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(Signals::deleteEvent), this);

    GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(outer), 8);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // No horizontal scroll bar, so rows shrink to the window's width, with long names and statuses
    // ellipsized.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_vexpand(scrolled, TRUE);
    m_list = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_widget_set_name(m_list, "tolva-downloads-list");
    gtk_container_add(GTK_CONTAINER(scrolled), m_list);
    gtk_box_pack_start(GTK_BOX(outer), scrolled, TRUE, TRUE, 0);
    // Labelled later by setTexts.
    m_clear = gtk_button_new_with_label("");
    g_signal_connect(m_clear, "clicked", G_CALLBACK(Signals::clearClicked), this);
    GtkWidget* footer = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_end(GTK_BOX(footer), m_clear, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(outer), footer, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(m_window), outer);

    // The dialog palette of the language package, as the other dialogs use it.
    const std::string style =
        "#tolva-downloads { background: " + cssColour(colours[0]) + "; color: " + cssColour(colours[5]) +
        "; }\n#tolva-downloads-list { background: " + cssColour(colours[4]) +
        "; padding: 6px; }\n#tolva-downloads button { background: " + cssColour(colours[1]) +
        "; color: " + cssColour(colours[2]) +
        "; background-image: none; }\n#tolva-downloads progressbar progress { background: " +
        cssColour(colours[6]) + "; border-color: " + cssColour(colours[6]) + "; }\n";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, style.c_str(), -1, nullptr);
    // Added to the whole screen; the tolva-downloads names keep the rules to this window.
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(m_window), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    // Only the contents are shown; the window itself stays hidden until present.
    gtk_widget_show_all(outer);
}

GtkDownloadsView::~GtkDownloadsView() {
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    // Rows are freed after the window, whose destruction also takes the buttons that point at
    // them.
    for (auto& [id, row] : m_rows)
        delete row;
}

void GtkDownloadsView::setTexts(const Texts& texts) {
    m_texts = texts;
    // Only the title and the Clear button change; rows already made keep the Cancel and Open
    // folder labels they were given.
    gtk_window_set_title(GTK_WINDOW(m_window), texts.title.c_str());
    gtk_button_set_label(GTK_BUTTON(m_clear), texts.clearFinished.c_str());
}

GtkDownloadsView::Row& GtkDownloadsView::rowFor(uint64_t id) {
    if (auto found = m_rows.find(id); found != m_rows.end())
        return *found->second;
    // A row is made the first time its id is seen and kept in m_rows, which owns it until setRows
    // drops it or the view goes.
    auto* row = new Row{this, id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    row->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    row->name = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(row->name), 0);
    gtk_label_set_ellipsize(GTK_LABEL(row->name), PANGO_ELLIPSIZE_MIDDLE);
    row->progress = gtk_progress_bar_new();
    row->status = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(row->status), 0);
    gtk_label_set_ellipsize(GTK_LABEL(row->status), PANGO_ELLIPSIZE_END);
    row->cancel = gtk_button_new_with_label(m_texts.cancel.c_str());
    row->openFolder = gtk_button_new_with_label(m_texts.openFolder.c_str());
    g_signal_connect(row->cancel, "clicked", G_CALLBACK(Signals::cancelClicked), row);
    g_signal_connect(row->openFolder, "clicked", G_CALLBACK(Signals::openFolderClicked), row);
    GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(line), row->status, TRUE, TRUE, 0);
    // Packed from the end, Open folder first, so Cancel lands to its left.
    gtk_box_pack_end(GTK_BOX(line), row->openFolder, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(line), row->cancel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row->box), row->name, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row->box), row->progress, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row->box), line, FALSE, FALSE, 0);
    // New rows go at the bottom of the list, in the order their ids are first seen.
    gtk_box_pack_start(GTK_BOX(m_list), row->box, FALSE, FALSE, 0);
    gtk_widget_show_all(row->box);
    m_rows.emplace(id, row);
    return *row;
}

void GtkDownloadsView::setRows(const std::vector<DownloadRow>& rows) {
    ++m_updates;
    // Rows no longer listed (cleared) go; the others are updated in place.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        bool listed = false;
        // Each kept id is looked for in the whole new list, so the work grows with the product of
        // the two sizes.
        for (const DownloadRow& r : rows)
            listed = listed || r.id == it->first;
        if (listed) {
            ++it;
            continue;
        }
        // The widgets go before the Row, since their clicked handlers hold a pointer to it.
        gtk_widget_destroy(it->second->box);
        delete it->second;
        it = m_rows.erase(it);
    }
    for (const DownloadRow& r : rows) {
        Row& row = rowFor(r.id);
        gtk_label_set_text(GTK_LABEL(row.name), r.name.c_str());
        gtk_label_set_text(GTK_LABEL(row.status), r.status.c_str());
        // A negative fraction means the total is unknown, so each update moves the bar's pulse one
        // step instead.
        if (r.fraction >= 0)
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row.progress), r.fraction);
        else
            gtk_progress_bar_pulse(GTK_PROGRESS_BAR(row.progress));
        // Buttons whose action does not apply are hidden, not disabled.
        gtk_widget_set_visible(row.cancel, r.canCancel);
        gtk_widget_set_visible(row.openFolder, r.canOpenFolder);
    }
}

void GtkDownloadsView::present() {
    gtk_window_present(GTK_WINDOW(m_window));
}

} // namespace tolva::platform
