/*
 * Shows a tree of items in a GTK tree view backed by a tree store whose rows hold an item id, a
 * label, a picture and a text style. Each item gets an id from m_next and an m_rows entry with a
 * row reference, its data and its image indexes. Every method that takes a TreeItem finds the
 * item's current row through that reference, so ids stay valid as rows move. applySkin sets the
 * colours and cuts an image strip into cells that rows show by index. Signals from the view and
 * the text renderer go to m_handler, which decides on lazy loading, context menus, label edits,
 * deletion and drops.
 */
#include "platform/linux/GtkSkinTree.h"

#include "platform/Dib.h"

#include <algorithm>
#include <cstdio>

namespace tolva::platform {

namespace {

// The order of the store's columns; it must match the types passed to gtk_tree_store_new.
enum Column { kItemColumn, kTextColumn, kPictureColumn, kStyleColumn, kColumnCount };

// The targets a drop may bring, best first: a row of this tree, then a link from a browser
// (with its title), then a plain address.
enum DropKind : guint { kTreeRow, kNetscapeUrl, kMozillaUrl, kUriList, kPlainText };
// Rows can be dragged only within this same view.
GtkTargetEntry kSourceTargets[] = {
    {const_cast<gchar*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, kTreeRow},
};
// The info value of each target reaches dragDataReceived as a DropKind; the three plain-text
// targets all share kPlainText.
GtkTargetEntry kDropTargets[] = {
    {const_cast<gchar*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, kTreeRow},
    {const_cast<gchar*>("_NETSCAPE_URL"), 0, kNetscapeUrl},
    {const_cast<gchar*>("text/x-moz-url"), 0, kMozillaUrl},
    {const_cast<gchar*>("text/uri-list"), 0, kUriList},
    {const_cast<gchar*>("UTF8_STRING"), 0, kPlainText},
    {const_cast<gchar*>("text/plain;charset=utf-8"), 0, kPlainText},
    {const_cast<gchar*>("text/plain"), 0, kPlainText},
};

std::string firstLine(std::string_view text) {
    // With no line break, find gives npos and substr takes the whole text.
    std::size_t end = text.find_first_of("\r\n");
    return std::string(text.substr(0, end));
}

// "address\ntitle" as browsers offer a dragged link; a URI list's first address.
void readDroppedLink(guint kind, GtkSelectionData* data, std::string& address, std::string& title) {
    const gint length = gtk_selection_data_get_length(data);
    const guchar* bytes = gtk_selection_data_get_data(data);
    if (length <= 0 || !bytes)
        return;
    std::string text;
    if (kind == kMozillaUrl) {
        // UTF-16 (little-endian as Firefox writes it).
        glong written = 0;
        // The byte length is halved into UTF-16 units, so an odd trailing byte is dropped. written
        // counts UTF-8 bytes. If conversion fails, text stays empty and no address is read.
        gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(bytes), length / 2, nullptr,
                                      &written, nullptr);
        if (utf8)
            text.assign(utf8, static_cast<std::size_t>(written));
        g_free(utf8);
    } else {
        text.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    if (kind == kUriList) {
        std::size_t start = 0;
        while (start < text.size() && text[start] == '#') {
            std::size_t next = text.find('\n', start);
            start = next == std::string::npos ? text.size() : next + 1;
        }
        address = firstLine(std::string_view(text).substr(start));
        return;
    }
    address = firstLine(text);
    if (kind == kNetscapeUrl || kind == kMozillaUrl) {
        std::size_t newline = text.find('\n');
        if (newline != std::string::npos)
            title = firstLine(std::string_view(text).substr(newline + 1));
    }
    // Plain text counts only when it is one address.
    while (!address.empty() && (address.back() == ' ' || address.back() == '\0'))
        address.pop_back();
}

std::string cssColour(Colour c) {
    char text[8];
    // "#rrggbb" and its terminating NUL fill the 8-byte buffer exactly.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", redOf(c), greenOf(c), blueOf(c));
    return text;
}

} // namespace

// A labelLimit of zero or less puts no length limit on edited labels, as editingStarted shows.
GtkSkinTree::GtkSkinTree(int labelLimit)
    : m_scrolled(gtk_scrolled_window_new(nullptr, nullptr)), m_labelLimit(labelLimit) {
    // No horizontal scroll bar: long labels are cut at the pane's edge.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scrolled.widget()), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    // This object keeps its own reference to the store and drops it in the destructor; the view
    // takes a reference of its own.
    m_store =
        gtk_tree_store_new(kColumnCount, G_TYPE_UINT64, G_TYPE_STRING, GDK_TYPE_PIXBUF, PANGO_TYPE_STYLE);
    m_view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(m_store));
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(m_view), FALSE);
    gtk_tree_view_set_enable_search(GTK_TREE_VIEW(m_view), FALSE);
    gtk_widget_set_name(m_view, "favourites-tree");

    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
    gtk_tree_view_column_pack_start(column, picture, FALSE);
    gtk_tree_view_column_add_attribute(column, picture, "pixbuf", kPictureColumn);
    m_textRenderer = gtk_cell_renderer_text_new();
    // Labels too long for the pane end in an ellipsis.
    g_object_set(m_textRenderer, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    gtk_tree_view_column_pack_start(column, m_textRenderer, TRUE);
    gtk_tree_view_column_add_attribute(column, m_textRenderer, "text", kTextColumn);
    // The style column is how setPending shows an item in italics.
    gtk_tree_view_column_add_attribute(column, m_textRenderer, "style", kStyleColumn);
    gtk_tree_view_append_column(GTK_TREE_VIEW(m_view), column);

    // Drags start with the first button, and a drag from the view only ever moves rows.
    gtk_tree_view_enable_model_drag_source(GTK_TREE_VIEW(m_view), GDK_BUTTON1_MASK, kSourceTargets,
                                           G_N_ELEMENTS(kSourceTargets), GDK_ACTION_MOVE);
    gtk_tree_view_enable_model_drag_dest(
        GTK_TREE_VIEW(m_view), kDropTargets, G_N_ELEMENTS(kDropTargets),
        static_cast<GdkDragAction>(GDK_ACTION_MOVE | GDK_ACTION_COPY | GDK_ACTION_LINK));
    gtk_container_add(GTK_CONTAINER(m_scrolled.widget()), m_view);
    gtk_widget_show(m_view);
    connectSignals();
}

GtkSkinTree::~GtkSkinTree() {
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_textRenderer, this);
    // Row references are freed one by one. The cells were created by applySkin and are owned here.
    for (auto& [item, row] : m_rows)
        gtk_tree_row_reference_free(row.reference);
    for (GdkPixbuf* cell : m_cells)
        g_object_unref(cell);
    if (m_css)
        g_object_unref(m_css);
    g_object_unref(m_store);
}

void GtkSkinTree::connectSignals() {
    g_signal_connect(m_view, "test-expand-row", G_CALLBACK(testExpandRow), this);
    g_signal_connect(m_view, "row-expanded", G_CALLBACK(rowExpanded), this);
    g_signal_connect(m_view, "row-collapsed", G_CALLBACK(rowCollapsed), this);
    g_signal_connect(m_view, "row-activated", G_CALLBACK(rowActivated), this);
    g_signal_connect(m_view, "button-press-event", G_CALLBACK(buttonPressEvent), this);
    g_signal_connect(m_view, "button-release-event", G_CALLBACK(buttonReleaseEvent), this);
    g_signal_connect(m_view, "key-press-event", G_CALLBACK(keyPressEvent), this);
    g_signal_connect(m_view, "drag-data-received", G_CALLBACK(dragDataReceived), this);
    // Connected after the view's own handler, so the drop row and status set here are the ones
    // that stay.
    g_signal_connect_after(m_view, "drag-motion", G_CALLBACK(dragMotion), this);
    g_signal_connect(m_view, "drag-begin", G_CALLBACK(dragBegin), this);
    g_signal_connect(m_textRenderer, "editing-started", G_CALLBACK(editingStarted), this);
    g_signal_connect(m_textRenderer, "edited", G_CALLBACK(edited), this);
    g_signal_connect(m_textRenderer, "editing-canceled", G_CALLBACK(editingCanceled), this);
}

void GtkSkinTree::applySkin(Colour background, Colour text, const Dib& images) {
    // The provider is created once and added to the view; each later call replaces only its style
    // sheet.
    if (!m_css) {
        m_css = gtk_css_provider_new();
        gtk_style_context_add_provider(gtk_widget_get_style_context(m_view), GTK_STYLE_PROVIDER(m_css),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    // Selected rows keep the theme's selection colours.
    std::string css = "treeview.view:not(:selected) { background-color: " + cssColour(background) +
                      "; color: " + cssColour(text) + "; }";
    gtk_css_provider_load_from_data(m_css, css.c_str(), -1, nullptr);

    for (GdkPixbuf* cell : m_cells)
        g_object_unref(cell);
    m_cells.clear();
    // The strip is cut only if it is at least one cell wide and holds exactly width times height
    // pixels; otherwise there are no cells and every row shows no picture. Cells are taken from
    // the left, one cell width at a time, and a remainder narrower than a cell is left out.
    if (images.width >= kTreeImageCell && images.height > 0 &&
        images.pixels.size() == static_cast<std::size_t>(images.width) * images.height) {
        // A strip taller than a cell is cut to the cell height; a shorter one keeps its own
        // height.
        const int height = std::min(images.height, kTreeImageCell);
        const std::uint32_t mask = dibPixelOf(kTreeImageMask);
        for (int left = 0; left + kTreeImageCell <= images.width; left += kTreeImageCell) {
            GdkPixbuf* cell = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kTreeImageCell, height);
            guchar* pixels = gdk_pixbuf_get_pixels(cell);
            const int stride = gdk_pixbuf_get_rowstride(cell);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < kTreeImageCell; ++x) {
                    const std::uint32_t p = images.at(left + x, y);
                    guchar* out = pixels + y * stride + x * 4;
                    // The pixel holds red in bits 16-23, green in bits 8-15 and blue in bits 0-7.
                    // Pixels equal to the mask colour become transparent and all others are
                    // opaque.
                    out[0] = static_cast<guchar>(p >> 16);
                    out[1] = static_cast<guchar>(p >> 8);
                    out[2] = static_cast<guchar>(p);
                    out[3] = p == mask ? 0 : 255;
                }
            }
            m_cells.push_back(cell);
        }
    }
    // Every row is set again so it picks up the new cells.
    for (const auto& [item, row] : m_rows)
        showImage(item);
}

// An index outside the cells gives null, which the picture renderer shows as no picture.
GdkPixbuf* GtkSkinTree::cell(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_cells.size())
        return nullptr;
    return m_cells[static_cast<std::size_t>(index)];
}

bool GtkSkinTree::iterOf(TreeItem item, GtkTreeIter* iter) const {
    auto found = m_rows.find(item);
    if (found == m_rows.end())
        return false;
    // The path is null once the referenced row has been removed from the store.
    GtkTreePath* path = gtk_tree_row_reference_get_path(found->second.reference);
    if (!path)
        return false;
    bool ok = gtk_tree_model_get_iter(GTK_TREE_MODEL(m_store), iter, path);
    gtk_tree_path_free(path);
    return ok;
}

TreeItem GtkSkinTree::itemAt(GtkTreeIter* iter) const {
    guint64 item = 0;
    gtk_tree_model_get(GTK_TREE_MODEL(m_store), iter, kItemColumn, &item, -1);
    return item;
}

TreeItem GtkSkinTree::itemAtPath(GtkTreePath* path) const {
    GtkTreeIter iter;
    if (!path || !gtk_tree_model_get_iter(GTK_TREE_MODEL(m_store), &iter, path))
        return kNoTreeItem;
    return itemAt(&iter);
}

TreeItem GtkSkinTree::itemAtPoint(int x, int y) const {
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(m_view), x, y, &path, nullptr, nullptr, nullptr))
        return kNoTreeItem;
    TreeItem item = itemAtPath(path);
    gtk_tree_path_free(path);
    return item;
}

TreeItem GtkSkinTree::insert(TreeItem parent, std::string_view text, std::int64_t data, int image,
                             int openImage) {
    GtkTreeIter parentIter;
    // An unknown or removed parent makes insert fail with kNoTreeItem, rather than adding the item
    // at the top.
    bool hasParent = parent != kNoTreeItem && iterOf(parent, &parentIter);
    if (parent != kNoTreeItem && !hasParent)
        return kNoTreeItem;
    GtkTreeIter iter;
    gtk_tree_store_append(m_store, &iter, hasParent ? &parentIter : nullptr);
    // Ids come from a counter and are never reused within one tree.
    const TreeItem item = m_next++;
    const std::string label(text);
    gtk_tree_store_set(m_store, &iter, kItemColumn, static_cast<guint64>(item), kTextColumn, label.c_str(),
                       kStyleColumn, PANGO_STYLE_NORMAL, -1);
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(m_store), &iter);
    // The row reference follows the row as rows are inserted or removed around it.
    m_rows[item] = Row{gtk_tree_row_reference_new(GTK_TREE_MODEL(m_store), path), data, image, openImage};
    gtk_tree_path_free(path);
    showImage(item);
    return item;
}

// Drops the m_rows entries for a row and all its descendants, depth first; removing the rows from
// the store is left to the caller.
void GtkSkinTree::forget(GtkTreeIter* iter) {
    GtkTreeIter child;
    if (gtk_tree_model_iter_children(GTK_TREE_MODEL(m_store), &child, iter)) {
        do
            forget(&child);
        while (gtk_tree_model_iter_next(GTK_TREE_MODEL(m_store), &child));
    }
    auto found = m_rows.find(itemAt(iter));
    if (found != m_rows.end()) {
        gtk_tree_row_reference_free(found->second.reference);
        m_rows.erase(found);
    }
}

void GtkSkinTree::remove(TreeItem item) {
    GtkTreeIter iter;
    if (!iterOf(item, &iter))
        return;
    forget(&iter);
    gtk_tree_store_remove(m_store, &iter);
    // Clearing m_dragged keeps a drop still under way from moving the removed item.
    if (m_dragged == item)
        m_dragged = kNoTreeItem;
}

void GtkSkinTree::setText(TreeItem item, std::string_view text) {
    GtkTreeIter iter;
    if (!iterOf(item, &iter))
        return;
    const std::string label(text);
    gtk_tree_store_set(m_store, &iter, kTextColumn, label.c_str(), -1);
}

std::string GtkSkinTree::text(TreeItem item) const {
    GtkTreeIter iter;
    if (!iterOf(item, &iter))
        return {};
    gchar* text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(m_store), &iter, kTextColumn, &text, -1);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

void GtkSkinTree::setImages(TreeItem item, int image, int openImage) {
    auto found = m_rows.find(item);
    if (found == m_rows.end())
        return;
    found->second.image = image;
    found->second.openImage = openImage;
    showImage(item);
}

void GtkSkinTree::showImage(TreeItem item) {
    GtkTreeIter iter;
    auto found = m_rows.find(item);
    if (found == m_rows.end() || !iterOf(item, &iter))
        return;
    // An expanded item shows its open image; rowExpanded and rowCollapsed call this again when
    // that changes.
    const int index = isExpanded(item) ? found->second.openImage : found->second.image;
    gtk_tree_store_set(m_store, &iter, kPictureColumn, cell(index), -1);
}

// Pending items are shown in italics and all others in the normal style.
void GtkSkinTree::setPending(TreeItem item, bool pending) {
    GtkTreeIter iter;
    if (iterOf(item, &iter))
        gtk_tree_store_set(m_store, &iter, kStyleColumn, pending ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL,
                           -1);
}

std::int64_t GtkSkinTree::data(TreeItem item) const {
    auto found = m_rows.find(item);
    // An unknown item gives 0.
    return found == m_rows.end() ? 0 : found->second.data;
}

TreeItem GtkSkinTree::parent(TreeItem item) const {
    GtkTreeIter iter;
    GtkTreeIter up;
    if (!iterOf(item, &iter) || !gtk_tree_model_iter_parent(GTK_TREE_MODEL(m_store), &up, &iter))
        return kNoTreeItem;
    return itemAt(&up);
}

std::vector<TreeItem> GtkSkinTree::children(TreeItem item) const {
    std::vector<TreeItem> out;
    GtkTreeIter iter;
    GtkTreeIter child;
    // kNoTreeItem lists the top-level items, while an unknown item gives an empty list.
    bool hasParent = item != kNoTreeItem && iterOf(item, &iter);
    if (item != kNoTreeItem && !hasParent)
        return out;
    if (gtk_tree_model_iter_children(GTK_TREE_MODEL(m_store), &child, hasParent ? &iter : nullptr)) {
        do
            out.push_back(itemAt(&child));
        while (gtk_tree_model_iter_next(GTK_TREE_MODEL(m_store), &child));
    }
    return out;
}

void GtkSkinTree::expand(TreeItem item) {
    GtkTreeIter iter;
    if (!iterOf(item, &iter))
        return;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(m_store), &iter);
    // Expanding to the path also opens every ancestor of the item.
    gtk_tree_view_expand_to_path(GTK_TREE_VIEW(m_view), path);
    gtk_tree_path_free(path);
}

bool GtkSkinTree::isExpanded(TreeItem item) const {
    GtkTreeIter iter;
    if (!iterOf(item, &iter))
        return false;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(m_store), &iter);
    bool open = gtk_tree_view_row_expanded(GTK_TREE_VIEW(m_view), path);
    gtk_tree_path_free(path);
    return open;
}

void GtkSkinTree::select(TreeItem item) {
    GtkTreeIter iter;
    if (!iterOf(item, &iter))
        return;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(m_store), &iter);
    // Setting the cursor also selects the row; the scroll then brings it into view.
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(m_view), path, nullptr, FALSE);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(m_view), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

TreeItem GtkSkinTree::selected() const {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(m_view));
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, nullptr, &iter))
        return kNoTreeItem;
    return itemAt(&iter);
}

void GtkSkinTree::editLabel(TreeItem item) {
    GtkTreeIter iter;
    if (!iterOf(item, &iter))
        return;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(m_store), &iter);
    m_editing = item;
    // The renderer is editable only for this one edit; edited and editingCanceled turn it back
    // off.
    g_object_set(m_textRenderer, "editable", TRUE, nullptr);
    gtk_widget_grab_focus(m_view);
    // TRUE starts editing the label at once.
    gtk_tree_view_set_cursor_on_cell(GTK_TREE_VIEW(m_view), path,
                                     gtk_tree_view_get_column(GTK_TREE_VIEW(m_view), 0), m_textRenderer,
                                     TRUE);
    gtk_tree_path_free(path);
}

// --- Signals ---------------------------------------------------------------------------------

gboolean GtkSkinTree::testExpandRow(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
    // Returning FALSE lets the row open. If its first child carries kPlaceholderItemData, the
    // handler is first asked to load the real children.
    auto* self = static_cast<GtkSkinTree*>(data);
    GtkTreeIter child;
    // The placeholder stands in until the children are loaded; it shows while they load.
    if (self->m_handler && gtk_tree_model_iter_children(GTK_TREE_MODEL(self->m_store), &child, iter) &&
        self->data(self->itemAt(&child)) == kPlaceholderItemData)
        self->m_handler->loadChildren(self->itemAt(iter));
    return FALSE;
}

void GtkSkinTree::rowExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    TreeItem item = self->itemAt(iter);
    // Switches the row to its open image.
    self->showImage(item);
    if (self->m_handler)
        self->m_handler->expanded(item, true);
}

void GtkSkinTree::rowCollapsed(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    TreeItem item = self->itemAt(iter);
    self->showImage(item);
    if (self->m_handler)
        self->m_handler->expanded(item, false);
}

void GtkSkinTree::rowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    if (self->m_handler)
        self->m_handler->activated(self->itemAtPath(path));
}

gboolean GtkSkinTree::buttonPressEvent(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    // Only single presses of the secondary button are taken. Returning TRUE keeps the view from
    // also handling that press.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY || !self->m_handler)
        return FALSE;
    // A right click selects the item under the pointer, while a click on empty space keeps the
    // current selection.
    TreeItem item = self->itemAtPoint(static_cast<int>(event->x), static_cast<int>(event->y));
    if (item != kNoTreeItem)
        self->select(item);
    return TRUE;
}

// The menu opens when the button is let go: while it is held the view's own grab would keep
// the menu from taking the pointer.
gboolean GtkSkinTree::buttonReleaseEvent(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    if (event->button != GDK_BUTTON_SECONDARY || !self->m_handler)
        return FALSE;
    // Released over empty space, item is kNoTreeItem, and the handler is still asked for a menu.
    TreeItem item = self->itemAtPoint(static_cast<int>(event->x), static_cast<int>(event->y));
    // The menu opens a little below the pointer, clear of the item it is for.
    self->m_handler->contextMenu(
        item, Point{static_cast<int>(event->x_root), static_cast<int>(event->y_root) + 10});
    return TRUE;
}

gboolean GtkSkinTree::keyPressEvent(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    TreeItem item = self->selected();
    if (!self->m_handler || item == kNoTreeItem)
        return FALSE;
    // Delete goes to the handler for whichever item is selected.
    if (event->keyval == GDK_KEY_Delete) {
        self->m_handler->deletePressed(item);
        return TRUE;
    }
    // F2 renames only items the handler allows and whose data is positive.
    if (event->keyval == GDK_KEY_F2 && self->m_handler->mayEditLabel(item) && self->data(item) > 0) {
        self->editLabel(item);
        return TRUE;
    }
    return FALSE;
}

void GtkSkinTree::editingStarted(GtkCellRenderer*, GtkCellEditable* editable, gchar*, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    // The limit applies to the entry GTK created for this one edit.
    if (GTK_IS_ENTRY(editable) && self->m_labelLimit > 0)
        gtk_entry_set_max_length(GTK_ENTRY(editable), self->m_labelLimit);
}

void GtkSkinTree::edited(GtkCellRendererText*, gchar* path, gchar* text, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    // The renderer stops being editable before the handler runs, so a label edit started from the
    // handler is not affected.
    g_object_set(self->m_textRenderer, "editable", FALSE, nullptr);
    self->m_editing = kNoTreeItem;
    // GTK passes the path as a string such as "0:2".
    GtkTreePath* treePath = gtk_tree_path_new_from_string(path);
    // The item comes from the edited row's path, not from m_editing.
    TreeItem item = self->itemAtPath(treePath);
    gtk_tree_path_free(treePath);
    if (self->m_handler && item != kNoTreeItem)
        self->m_handler->labelEdited(item, text ? text : "");
}

void GtkSkinTree::editingCanceled(GtkCellRenderer*, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    g_object_set(self->m_textRenderer, "editable", FALSE, nullptr);
    // The item is copied before m_editing is cleared, so the handler still learns which edit
    // ended.
    TreeItem item = self->m_editing;
    self->m_editing = kNoTreeItem;
    if (self->m_handler && item != kNoTreeItem)
        self->m_handler->labelEditCancelled(item);
}

void GtkSkinTree::dragBegin(GtkWidget*, GdkDragContext*, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    // The dragged item is whatever is selected when the drag starts. If the handler refuses it,
    // m_dragged stays kNoTreeItem and any drop of the row is turned down.
    self->m_dragged = self->selected();
    if (self->m_handler && self->m_dragged != kNoTreeItem && !self->m_handler->mayDrag(self->m_dragged))
        self->m_dragged = kNoTreeItem;
}

gboolean GtkSkinTree::dragMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_dest_row_at_pos(GTK_TREE_VIEW(self->m_view), x, y, &path, nullptr);
    TreeItem target = self->itemAtPath(path);
    // inside means the row being dragged comes from this view.
    const bool inside = gtk_drag_get_source_widget(context) == self->m_view;
    // A drop from this view needs a dragged item, a target that acceptableDropTarget allows and
    // the handler's consent. A drop from outside onto an item with positive data asks mayDropOn,
    // and onto any other item is accepted.
    bool acceptable = target != kNoTreeItem && self->m_handler;
    if (acceptable && inside)
        acceptable = self->m_dragged != kNoTreeItem && acceptableDropTarget(*self, self->m_dragged, target) &&
                     self->m_handler->mayDropOn(target);
    else if (acceptable && self->data(target) > 0)
        acceptable = self->m_handler->mayDropOn(target);
    // A drop lands on an item, never between two.
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(self->m_view), acceptable ? path : nullptr,
                                    GTK_TREE_VIEW_DROP_INTO_OR_AFTER);
    // Only drags from this view are refused with an empty action. Outside drops over no row still
    // reach dragDataReceived, which sends them to the top.
    if (!acceptable && inside)
        gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    if (path)
        gtk_tree_path_free(path);
    // TRUE tells GTK the pointer is over a drop zone.
    return TRUE;
}

void GtkSkinTree::dragDataReceived(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                   GtkSelectionData* selection, guint info, guint time, gpointer data) {
    auto* self = static_cast<GtkSkinTree*>(data);
    // While the pointer moves, the view asks for a row's data to test the drop itself; that
    // exchange stays its own.
    if (g_object_get_data(G_OBJECT(context), "gtk-tree-view-status-pending"))
        return;
    // Stopping the emission keeps the view's own handler from inserting the row as well.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_dest_row_at_pos(GTK_TREE_VIEW(self->m_view), x, y, &path, nullptr);
    TreeItem target = self->itemAtPath(path);
    if (path)
        gtk_tree_path_free(path);
    bool done = false;
    // A row drop moves the item in m_dragged, not the selection data, and m_dragged is cleared
    // whatever the outcome.
    if (self->m_handler && info == kTreeRow) {
        TreeItem dragged = self->m_dragged;
        self->m_dragged = kNoTreeItem;
        if (dragged != kNoTreeItem && acceptableDropTarget(*self, dragged, target) &&
            self->m_handler->mayDropOn(target)) {
            self->m_handler->move(dragged, target);
            done = true;
        }
    } else if (self->m_handler) {
        std::string address;
        std::string title;
        readDroppedLink(info, selection, address, title);
        // Over no item the link goes to the top of the tree.
        if (target == kNoTreeItem) {
            std::vector<TreeItem> top = self->children(kNoTreeItem);
            // The first top-level item becomes the target; in an empty tree the target stays
            // kNoTreeItem.
            target = top.empty() ? kNoTreeItem : top.front();
        }
        // An address containing a space or tab is not taken as a link, so text of several words is
        // refused.
        if (!address.empty() && address.find_first_of(" \t") == std::string::npos) {
            self->m_handler->externalDrop(target, address, title);
            done = true;
        }
    }
    // Clears the drop highlight whether or not the drop was taken.
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(self->m_view), nullptr, GTK_TREE_VIEW_DROP_INTO_OR_AFTER);
    // The view never moves rows itself: what the server accepts decides where they go.
    gtk_drag_finish(context, done, FALSE, time);
}

} // namespace tolva::platform
