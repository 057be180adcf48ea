/*
 * Drives a GTK tree view through a tree store whose rows hold a label, a closed and an open
 * pixbuf, the program's item number and a placeholder flag. Items get numbers from m_next and are
 * found again by find, which walks the whole store, so each lookup costs time in proportion to the
 * number of rows. Free functions catch the view's signals, read the item number from the row and
 * call the control's public handlers. Those handlers pass the number on to the TreeEvents given to
 * setEvents. setImages must come before insert, because a row inserted earlier gets no picture.
 */
#include "platform/linux/GtkTreeControl.h"

#include <gtk/gtk.h>

#include <functional>

namespace tolva::platform {

namespace {

// Columns of the tree's model.
enum Column { kText, kClosedImage, kOpenImage, kItem, kPlaceholder, kColumnCount };

GtkTreeControl* controlOf(gpointer data) {
    return static_cast<GtkTreeControl*>(data);
}

// Placeholder children store 0 in this column, and children() skips rows whose number is 0.
TreeItem itemAt(GtkTreeModel* model, GtkTreeIter* iter) {
    guint64 item = 0;
    gtk_tree_model_get(model, iter, kItem, &item, -1);
    return item;
}

// This runs before the row opens, so the expanding callback can fill a folder before it shows.
// Returning FALSE lets the expansion go ahead.
gboolean testExpandRow(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
    controlOf(data)->rowExpanding(itemAt(gtk_tree_view_get_model(view), iter));
    return FALSE;
}

void rowActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter(model, &iter, path))
        controlOf(data)->rowActivated(itemAt(model, &iter));
}

// Only a single right-button press is handled here; other buttons, double clicks and clicks on
// empty space return FALSE and keep GTK's default behaviour. Returning TRUE stops the view's own
// handling.
gboolean buttonPressed(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    if (event->type != GDK_BUTTON_PRESS || event->button != 3)
        return FALSE;
    GtkTreeView* view = GTK_TREE_VIEW(widget);
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(view, static_cast<int>(event->x), static_cast<int>(event->y), &path,
                                       nullptr, nullptr, nullptr))
        return FALSE;
    // The clicked row becomes the selection before the callback runs, so the selection matches the
    // row the menu is opened for.
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(view), path);
    GtkTreeIter iter;
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    // If the path cannot be turned back into a row, kTreeRoot is reported.
    TreeItem item = gtk_tree_model_get_iter(model, &iter, path) ? itemAt(model, &iter) : kTreeRoot;
    gtk_tree_path_free(path);
    controlOf(data)->rightClicked(item);
    return TRUE;
}

// Both the main and the keypad Delete report the current selection; TRUE keeps the key from the
// view's default handling.
gboolean keyPressed(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Delete && event->keyval != GDK_KEY_KP_Delete)
        return FALSE;
    controlOf(data)->deletePressed();
    return TRUE;
}

// The open or closed image, by whether the row is expanded.
void drawImage(GtkTreeViewColumn*, GtkCellRenderer* renderer, GtkTreeModel* model, GtkTreeIter* iter,
               gpointer data) {
    // data is the view, given in the constructor, because expansion state lives in the view and
    // not in the model.
    GtkTreeView* view = GTK_TREE_VIEW(data);
    GtkTreePath* path = gtk_tree_model_get_path(model, iter);
    const bool open = gtk_tree_view_row_expanded(view, path);
    gtk_tree_path_free(path);
    GdkPixbuf* pixbuf = nullptr;
    // gtk_tree_model_get hands out a new reference for object columns, hence the unref after the
    // renderer has taken the pixbuf.
    gtk_tree_model_get(model, iter, open ? kOpenImage : kClosedImage, &pixbuf, -1);
    g_object_set(renderer, "pixbuf", pixbuf, nullptr);
    if (pixbuf)
        g_object_unref(pixbuf);
}

// Appends the entries to a GTK menu; an item's activation stores its command.
void fillMenu(GtkWidget* menu, const std::vector<MenuEntry>& entries, std::optional<uint32_t>* chosen) {
    // Called recursively for popups with the same chosen pointer, so an item at any depth writes
    // the one result.
    for (const MenuEntry& entry : entries) {
        GtkWidget* item;
        if (entry.separator) {
            item = gtk_separator_menu_item_new();
        } else {
            std::string label;
            // Converts '&' mnemonics to GTK's '_' form and stops at a tab, which drops an
            // accelerator suffix: "Save &As\tCtrl+S" becomes "Save _As", "R&&D" becomes "R&D", and
            // a literal '_' is doubled so that it is not read as a mnemonic.
            for (size_t i = 0; i < entry.text.size() && entry.text[i] != '\t'; ++i) {
                if (entry.text[i] == '&' && i + 1 < entry.text.size() && entry.text[i + 1] != '&') {
                    label += '_';
                    continue;
                }
                if (entry.text[i] == '_')
                    label += '_';
                label += entry.text[i];
                if (entry.text[i] == '&')
                    ++i;
            }
            item = gtk_menu_item_new_with_mnemonic(label.c_str());
            gtk_widget_set_sensitive(item, !entry.grayed);
            if (entry.popup) {
                GtkWidget* submenu = gtk_menu_new();
                fillMenu(submenu, entry.children, chosen);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
            } else {
                // The command id is stored on the item itself, so one capture-less callback serves
                // every item; the '+' turns the lambda into a plain function pointer for
                // G_CALLBACK.
                g_object_set_data(G_OBJECT(item), "command", GUINT_TO_POINTER(entry.id));
                g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer target) {
                                     *static_cast<std::optional<uint32_t>*>(target) =
                                         GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(activated), "command"));
                                 }),
                                 chosen);
            }
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
}

} // namespace

// Holds a reference to the view until the destructor. The new store's column types follow the
// Column enum in order, so kColumnCount must match the number of types listed.
GtkTreeControl::GtkTreeControl(GtkWidget* view) : m_view(view) {
    g_object_ref(m_view);
    m_store = gtk_tree_store_new(kColumnCount, G_TYPE_STRING, GDK_TYPE_PIXBUF, GDK_TYPE_PIXBUF, G_TYPE_UINT64,
                                 G_TYPE_BOOLEAN);
    GtkTreeView* tree = GTK_TREE_VIEW(m_view);
    gtk_tree_view_set_model(tree, GTK_TREE_MODEL(m_store));
    // Removes any columns the view already had, so only the image-and-label column built below is
    // shown.
    while (GtkTreeViewColumn* old = gtk_tree_view_get_column(tree, 0))
        gtk_tree_view_remove_column(tree, old);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
    gtk_tree_view_column_pack_start(column, picture, FALSE);
    gtk_tree_view_column_set_cell_data_func(column, picture, drawImage, m_view, nullptr);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, text, TRUE);
    gtk_tree_view_column_add_attribute(column, text, "text", kText);
    gtk_tree_view_append_column(tree, column);
    gtk_tree_view_set_headers_visible(tree, FALSE);
    connectSignals();
}

GtkTreeControl::~GtkTreeControl() {
    // Disconnects first, so no signal during teardown reaches the control being destroyed.
    g_signal_handlers_disconnect_by_data(m_view, this);
    for (GdkPixbuf* pixbuf : m_images)
        g_object_unref(pixbuf);
    g_object_unref(m_store);
    g_object_unref(m_view);
}

void GtkTreeControl::connectSignals() {
    g_signal_connect(m_view, "test-expand-row", G_CALLBACK(testExpandRow), this);
    g_signal_connect(m_view, "row-activated", G_CALLBACK(tolva::platform::rowActivated), this);
    g_signal_connect(m_view, "button-press-event", G_CALLBACK(buttonPressed), this);
    g_signal_connect(m_view, "key-press-event", G_CALLBACK(keyPressed), this);
}

// Cuts the top cellSize rows of a horizontal strip into square cells, left to right, and drops a
// cell that does not fit whole. For example, a strip 100 wide with 16-pixel cells gives 6 images
// covering 96 pixels. A non-positive size, or a strip shorter than one cell, leaves no images.
void GtkTreeControl::setImages(const Dib& strip, int cellSize, Colour mask) {
    for (GdkPixbuf* pixbuf : m_images)
        g_object_unref(pixbuf);
    m_images.clear();
    if (cellSize <= 0 || strip.height < cellSize)
        return;
    for (int cell = 0; (cell + 1) * cellSize <= strip.width; ++cell) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, cellSize, cellSize);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) {
                const uint32_t argb = strip.at(cell * cellSize + x, y);
                // colour is used only for the mask test: the pixbuf takes its RGB straight from
                // the value, and its alpha is 0 for mask-coloured pixels and 255 for all others,
                // whatever the strip's own alpha.
                const Colour colour = rgb((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
                guchar* p = pixels + y * stride + x * 4;
                p[0] = (argb >> 16) & 0xFF;
                p[1] = (argb >> 8) & 0xFF;
                p[2] = argb & 0xFF;
                p[3] = colour == mask ? 0 : 255;
            }
        }
        m_images.push_back(pixbuf);
    }
}

// An index out of range gives nullptr, which means a row with no picture.
GdkPixbuf* GtkTreeControl::image(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_images.size() ? m_images[index] : nullptr;
}

// out is a GtkTreeIter* passed as void*, since the header does not name GTK's iterator type. The
// foreach stops at the first row whose number matches; false means no row holds the item.
bool GtkTreeControl::find(TreeItem item, void* out) const {
    struct Search {
        TreeItem item;
        GtkTreeIter* found;
        bool ok;
    } search{item, static_cast<GtkTreeIter*>(out), false};
    gtk_tree_model_foreach(
        GTK_TREE_MODEL(m_store),
        +[](GtkTreeModel* model, GtkTreePath*, GtkTreeIter* iter, gpointer data) -> gboolean {
            auto* s = static_cast<Search*>(data);
            if (itemAt(model, iter) != s->item)
                return FALSE;
            *s->found = *iter;
            s->ok = true;
            return TRUE;
        },
        &search);
    return search.ok;
}

// Returns kTreeRoot when the parent is not in the store. Item numbers only ever grow from m_next,
// so a number is never reused after a removal.
TreeItem GtkTreeControl::insert(TreeItem parent, std::string_view text, int image, int openImage,
                                bool folder) {
    GtkTreeIter parentIter;
    if (parent != kTreeRoot && !find(parent, &parentIter))
        return kTreeRoot;
    GtkTreeIter iter;
    gtk_tree_store_append(m_store, &iter, parent == kTreeRoot ? nullptr : &parentIter);
    const TreeItem item = m_next++;
    // Copied because a string_view need not end in a NUL, which gtk_tree_store_set expects.
    const std::string label(text);
    gtk_tree_store_set(m_store, &iter, kText, label.c_str(), kClosedImage, this->image(image), kOpenImage,
                       this->image(openImage), kItem, static_cast<guint64>(item), kPlaceholder, FALSE, -1);
    // A folder gets an empty child so that it shows its expander before it is filled.
    if (folder) {
        GtkTreeIter placeholder;
        gtk_tree_store_append(m_store, &placeholder, &iter);
        gtk_tree_store_set(m_store, &placeholder, kText, "", kItem, static_cast<guint64>(0), kPlaceholder,
                           TRUE, -1);
    }
    return item;
}

void GtkTreeControl::remove(TreeItem item) {
    GtkTreeIter iter;
    if (find(item, &iter))
        gtk_tree_store_remove(m_store, &iter);
}

// Fetches the first child again on each pass until none is left; this also removes a folder's
// placeholder.
void GtkTreeControl::removeChildren(TreeItem item) {
    GtkTreeIter parent, child;
    if (!find(item, &parent))
        return;
    while (gtk_tree_model_iter_children(GTK_TREE_MODEL(m_store), &child, &parent))
        gtk_tree_store_remove(m_store, &child);
}

// Returns kTreeRoot when nothing is selected.
TreeItem GtkTreeControl::selected() const {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(m_view)), &model, &iter))
        return kTreeRoot;
    return itemAt(model, &iter);
}

void GtkTreeControl::select(TreeItem item) {
    GtkTreeIter iter;
    if (find(item, &iter))
        gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(m_view)), &iter);
}

void GtkTreeControl::expand(TreeItem item) {
    GtkTreeIter iter;
    if (!find(item, &iter))
        return;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(m_store), &iter);
    // FALSE opens only this level. Because GTK emits test-expand-row here, the expanding event
    // runs just as it does for a user's click.
    gtk_tree_view_expand_row(GTK_TREE_VIEW(m_view), path, FALSE);
    gtk_tree_path_free(path);
}

// For kTreeRoot this lists the top-level rows; otherwise it lists item's direct children, and it
// gives an empty list when item is unknown or has no children.
std::vector<TreeItem> GtkTreeControl::children(TreeItem item) const {
    std::vector<TreeItem> items;
    GtkTreeIter parent, child;
    GtkTreeModel* model = GTK_TREE_MODEL(m_store);
    bool more = item == kTreeRoot
                    ? gtk_tree_model_get_iter_first(model, &child)
                    : find(item, &parent) && gtk_tree_model_iter_children(model, &child, &parent);
    for (; more; more = gtk_tree_model_iter_next(model, &child))
        if (TreeItem found = itemAt(model, &child))
            items.push_back(found);
    return items;
}

// Blocks in a nested main loop while the menu is open, then returns the chosen command, or nothing
// if the menu was dismissed. If the view has no GdkWindow yet, the menu is never shown and nothing
// is returned.
std::optional<uint32_t> GtkTreeControl::popupMenu(const std::vector<MenuEntry>& entries) {
    std::optional<uint32_t> chosen;
    GtkWidget* menu = gtk_menu_new();
    fillMenu(menu, entries, &chosen);
    gtk_widget_show_all(menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu), m_view, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // The swapped connection passes the loop as g_main_loop_quit's argument, so deactivation ends
    // the nested loop.
    g_signal_connect_swapped(menu, "deactivate", G_CALLBACK(g_main_loop_quit), loop);
    GdkRectangle below{0, 10, 1, 1};
    gint x = 0, y = 0;
    if (GdkWindow* window = gtk_widget_get_window(m_view)) {
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(m_view));
        gdk_window_get_device_position(window, gdk_seat_get_pointer(seat), &x, &y, nullptr);
        below.x = x;
        // Places the menu's corner 10 pixels below the pointer in the view window's coordinates; a
        // pointer at (40, 25) puts it at (40, 35).
        below.y = y + 10;
        gtk_menu_popup_at_rect(GTK_MENU(menu), window, &below, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                               nullptr);
        g_main_loop_run(loop);
    }
    g_main_loop_unref(loop);
    // The activation comes before deactivation, but let it land.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    gtk_widget_destroy(menu);
    return chosen;
}

// These handlers, like the three below, do nothing while the matching TreeEvents member is unset.
void GtkTreeControl::rowExpanding(TreeItem item) {
    if (m_events.expanding)
        m_events.expanding(item);
}

void GtkTreeControl::rowActivated(TreeItem item) {
    if (m_events.activated)
        m_events.activated(item);
}

void GtkTreeControl::rightClicked(TreeItem item) {
    if (m_events.contextMenu)
        m_events.contextMenu(item);
}

// Delete reports the selection at that moment, which is kTreeRoot when nothing is selected.
void GtkTreeControl::deletePressed() {
    if (m_events.deleteKey)
        m_events.deleteKey(selected());
}

} // namespace tolva::platform
