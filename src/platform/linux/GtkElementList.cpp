/*
 * Keeps a vector of item data in step with the rows of a GTK list box. add appends to both, and
 * removeAt erases from both at the same index, so a row's index is also its position in m_data.
 * Each row is a drawing area whose draw signal calls drawRow, which gives the look a canvas, the
 * item's data and whether the row is selected. Selection changes arrive through rowSelected, which
 * redraws the list and tells the look, unless removeAt caused the change.
 */
#include "platform/linux/GtkElementList.h"

#include "platform/linux/CairoCanvas.h"

#include <gtk/gtk.h>

namespace tolva::platform {

namespace {

GtkElementList* listOf(gpointer data) {
    return static_cast<GtkElementList*>(data);
}

gboolean drawn(GtkWidget* area, cairo_t* cr, gpointer data) {
    listOf(data)->drawRow(area, cr);
    return TRUE;
}

void rowSelected(GtkListBox*, GtkListBoxRow*, gpointer data) {
    listOf(data)->rowSelected();
}

} // namespace

GtkElementList::GtkElementList(ElementListLook look) : m_look(std::move(look)) {
    m_scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // Sinking the floating reference gives this object its own hold on the scrolled window,
    // whatever container it is later put in; the destructor drops it.
    g_object_ref_sink(m_scrolled);
    // There is never a horizontal scroll bar, and the vertical one is always shown.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scrolled), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(m_scrolled), GTK_SHADOW_IN);
    m_list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(m_list), GTK_SELECTION_SINGLE);
    gtk_container_add(GTK_CONTAINER(m_scrolled), m_list);
    gtk_widget_show_all(m_scrolled);
    connectSignals();
}

GtkElementList::~GtkElementList() {
    // Handlers carry this as their data. They are removed from the list and from each row's
    // drawing area before the last reference is dropped, so no signal that comes while the widgets
    // are destroyed reaches a dead object.
    g_signal_handlers_disconnect_by_data(m_list, this);
    GList* rows = gtk_container_get_children(GTK_CONTAINER(m_list));
    for (GList* row = rows; row; row = row->next)
        if (GtkWidget* area = gtk_bin_get_child(GTK_BIN(row->data)))
            g_signal_handlers_disconnect_by_data(area, this);
    g_list_free(rows);
    g_object_unref(m_scrolled);
}

void GtkElementList::connectSignals() {
    g_signal_connect(m_list, "row-selected", G_CALLBACK(tolva::platform::rowSelected), this);
}

void GtkElementList::add(uint32_t data) {
    m_data.push_back(data);
    GtkWidget* area = gtk_drawing_area_new();
    // A width of -1 leaves the width to the list; the height is fixed at the look's item height.
    gtk_widget_set_size_request(area, -1, m_look.itemHeight);
    g_signal_connect(area, "draw", G_CALLBACK(drawn), this);
    gtk_list_box_insert(GTK_LIST_BOX(m_list), area, -1);
    // The list box wraps the area in a row of its own, and show_all makes that new row visible as
    // well.
    gtk_widget_show_all(m_list);
}

void GtkElementList::removeAt(int index) {
    if (index < 0 || index >= count())
        return;
    m_data.erase(m_data.begin() + index);
    // Destroying the selected row makes the list box emit row-selected. m_selecting keeps
    // rowSelected from reporting that as a choice to the look.
    if (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(m_list), index)) {
        if (GtkWidget* area = gtk_bin_get_child(GTK_BIN(row)))
            g_signal_handlers_disconnect_by_data(area, this);
        m_selecting = true;
        gtk_widget_destroy(GTK_WIDGET(row));
        m_selecting = false;
    }
}

uint32_t GtkElementList::dataAt(int index) const {
    // Any index out of range gives 0, including the -1 that selected() returns when nothing is
    // selected.
    return index >= 0 && index < count() ? m_data[static_cast<size_t>(index)] : 0;
}

int GtkElementList::selected() const {
    GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(m_list));
    return row ? gtk_list_box_row_get_index(row) : -1;
}

void GtkElementList::select(int index) {
    GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(m_list), index);
    if (row)
        gtk_list_box_select_row(GTK_LIST_BOX(m_list), row);
}

void GtkElementList::drawRow(GtkWidget* area, void* cairo) {
    GtkWidget* row = gtk_widget_get_parent(area);
    // The draw signal comes from the drawing area. Its parent is the list-box row, and that row's
    // index is also the item's place in m_data.
    const int index = GTK_IS_LIST_BOX_ROW(row) ? gtk_list_box_row_get_index(GTK_LIST_BOX_ROW(row)) : -1;
    if (index < 0 || index >= count() || !m_look.draw)
        return;
    const int width = gtk_widget_get_allocated_width(area);
    const int height = gtk_widget_get_allocated_height(area);
    CairoCanvas canvas(static_cast<cairo_t*>(cairo), Size{width, height});
    m_look.draw(canvas, Rect{0, 0, width, height}, m_data[static_cast<size_t>(index)],
                gtk_list_box_row_is_selected(GTK_LIST_BOX_ROW(row)));
}

void GtkElementList::rowSelected() {
    // Every row is drawn again: the selected picture changes cells.
    gtk_widget_queue_draw(m_list);
    const int index = selected();
    // Only removeAt sets m_selecting, so a call to select() is still reported to selectionChanged.
    // A cleared selection (index -1) is never reported.
    if (!m_selecting && index >= 0 && m_look.selectionChanged)
        m_look.selectionChanged(dataAt(index));
}

} // namespace tolva::platform
