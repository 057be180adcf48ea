/*
 * Shows transfers as a vertical column of rows inside a scrolled window; each row holds a name
 * label, a progress bar, and a status line with Cancel and Open-folder buttons. setRows matches
 * the widgets to the given list: rows whose id is gone are destroyed, the rest are created by
 * rowFor on first sight and updated in place. A click calls the matching m_buttons handler with
 * its row's id. Rows are heap objects owned by m_rows and given to the buttons as signal user
 * data.
 */
#include "platform/linux/GtkTransferList.h"

#include <gtk/gtk.h>

namespace tolva::platform {

// One transfer's widgets, as drawn above TransferList.
struct GtkTransferList::Row {
    // Back pointer through which the click handlers reach m_buttons.
    GtkTransferList* list;
    uint64_t id;
    GtkWidget* box;
    GtkWidget* name;
    GtkWidget* progress;
    GtkWidget* status;
    GtkWidget* cancel;
    GtkWidget* openFolder;
};

struct GtkTransferList::Signals {
    static void cancelClicked(GtkButton*, gpointer data) {
        auto* row = static_cast<Row*>(data);
        // The handler may set the rows anew, which can free this row: copy what it needs first.
        auto handler = row->list->m_buttons.onCancel;
        if (handler)
            handler(row->id);
    }
    // Copied first for the same reason as in cancelClicked.
    static void openFolderClicked(GtkButton*, gpointer data) {
        auto* row = static_cast<Row*>(data);
        auto handler = row->list->m_buttons.onOpenFolder;
        if (handler)
            handler(row->id);
    }
};

// m_scrolled is the widget callers place; its sunk reference keeps it alive until the destructor.
// It scrolls only vertically.
GtkTransferList::GtkTransferList() {
    m_scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    g_object_ref_sink(m_scrolled);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(m_scrolled), GTK_SHADOW_IN);
    m_column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_set_name(m_column, "transfers");
    gtk_container_set_border_width(GTK_CONTAINER(m_column), 4);
    gtk_container_add(GTK_CONTAINER(m_scrolled), m_column);
    gtk_widget_show(m_column);
}

// The Row structs are freed here; their widgets sit in the column inside m_scrolled, whose
// reference is dropped last.
GtkTransferList::~GtkTransferList() {
    for (auto& [id, row] : m_rows)
        delete row;
    g_object_unref(m_scrolled);
}

// Relabels existing rows; rows made later take the labels in rowFor.
void GtkTransferList::setButtons(Buttons buttons) {
    m_buttons = std::move(buttons);
    for (auto& [id, row] : m_rows) {
        gtk_button_set_label(GTK_BUTTON(row->cancel), m_buttons.cancel.c_str());
        gtk_button_set_label(GTK_BUTTON(row->openFolder), m_buttons.openFolder.c_str());
    }
}

// New rows are appended to the bottom of the column, so rows stay in the order their ids were
// first seen, not the order of the list given to setRows.
GtkTransferList::Row& GtkTransferList::rowFor(uint64_t id) {
    if (auto found = m_rows.find(id); found != m_rows.end())
        return *found->second;
    auto* row = new Row{this, id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    row->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    row->name = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(row->name), 0);
    gtk_label_set_ellipsize(GTK_LABEL(row->name), PANGO_ELLIPSIZE_MIDDLE);
    row->progress = gtk_progress_bar_new();
    row->status = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(row->status), 0);
    gtk_label_set_ellipsize(GTK_LABEL(row->status), PANGO_ELLIPSIZE_END);
    row->cancel = gtk_button_new_with_label(m_buttons.cancel.c_str());
    row->openFolder = gtk_button_new_with_label(m_buttons.openFolder.c_str());
    g_signal_connect(row->cancel, "clicked", G_CALLBACK(Signals::cancelClicked), row);
    g_signal_connect(row->openFolder, "clicked", G_CALLBACK(Signals::openFolderClicked), row);
    GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(line), row->status, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(line), row->openFolder, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(line), row->cancel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row->box), row->name, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row->box), row->progress, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row->box), line, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(m_column), row->box, FALSE, FALSE, 0);
    gtk_widget_show_all(row->box);
    m_rows.emplace(id, row);
    return *row;
}

// Example: with rows {1, 2, 3} shown and ids {2, 4} given, rows 1 and 3 are destroyed, 2 is
// updated and 4 is added at the bottom.
void GtkTransferList::setRows(const std::vector<DownloadRow>& rows) {
    ++m_updates;
    // Rows no longer listed (cleared) go; the others are updated in place.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        bool listed = false;
        for (const DownloadRow& r : rows)
            listed = listed || r.id == it->first;
        if (listed) {
            ++it;
            continue;
        }
        // Destroying the box takes its buttons, and their connections, with it before the Row they
        // point at is deleted.
        gtk_widget_destroy(it->second->box);
        delete it->second;
        it = m_rows.erase(it);
    }
    for (const DownloadRow& r : rows) {
        Row& row = rowFor(r.id);
        gtk_label_set_text(GTK_LABEL(row.name), r.name.c_str());
        gtk_label_set_text(GTK_LABEL(row.status), r.status.c_str());
        // A negative fraction means the progress is unknown; each update then moves the bar one
        // pulse step.
        if (r.fraction >= 0)
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row.progress), r.fraction);
        else
            gtk_progress_bar_pulse(GTK_PROGRESS_BAR(row.progress));
        gtk_widget_set_visible(row.cancel, r.canCancel);
        gtk_widget_set_visible(row.openFolder, r.canOpenFolder);
    }
}

} // namespace tolva::platform
