/*
 * Declares a tree control, reached through the SkinTree interface, that is built on a GtkTreeView
 * inside a scrolled window with its items kept in a GtkTreeStore. Each item is a TreeItem handle
 * keyed in m_rows to a Row record. Going from a handle to a store row goes through the record's
 * row reference, and GTK iterators and paths are mapped back to handles. The static callbacks are
 * GTK signal handlers that connectSignals wires up; each gets the tree back through its last
 * argument.
 */
#pragma once

#include "platform/SkinTree.h"
#include "platform/linux/GtkTopWindow.h"

#include <gtk/gtk.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace tolva::platform {

// A SkinTree on a GtkTreeView in a scrolled window. Items live in a GtkTreeStore; each row
// carries its handle, and the handle finds its row through a row reference, so handles stay
// valid while rows around them come and go.
class GtkSkinTree : public SkinTree, public GtkChild {
public:
    // Labels typed in place keep at most `labelLimit` characters.
    explicit GtkSkinTree(int labelLimit);
    ~GtkSkinTree() override;
    GtkSkinTree(const GtkSkinTree&) = delete;
    GtkSkinTree& operator=(const GtkSkinTree&) = delete;

    // Size, position and visibility act on the scrolled window that holds the view, never on the
    // view itself.
    GtkWidget* widget() override { return m_scrolled.widget(); }
    void setBounds(const Rect& bounds) override { m_scrolled.setBounds(bounds); }
    void setVisible(bool visible) override { m_scrolled.setVisible(visible); }

    // Only stored; the tree keeps the pointer as given.
    void setHandler(SkinTreeHandler* handler) override { m_handler = handler; }
    void applySkin(Colour background, Colour text, const Dib& images) override;
    TreeItem insert(TreeItem parent, std::string_view text, std::int64_t data, int image,
                    int openImage) override;
    void remove(TreeItem item) override;
    void setText(TreeItem item, std::string_view text) override;
    std::string text(TreeItem item) const override;
    void setImages(TreeItem item, int image, int openImage) override;
    void setPending(TreeItem item, bool pending) override;
    std::int64_t data(TreeItem item) const override;
    TreeItem parent(TreeItem item) const override;
    std::vector<TreeItem> children(TreeItem item) const override;
    void expand(TreeItem item) override;
    bool isExpanded(TreeItem item) const override;
    void select(TreeItem item) override;
    TreeItem selected() const override;
    void editLabel(TreeItem item) override;

private:
    // The tree's own record per handle, beside what the store holds: the reference locates the
    // store row, data is the caller's value returned by data(), and image and openImage are the
    // indices given to insert or setImages.
    struct Row {
        GtkTreeRowReference* reference = nullptr;
        std::int64_t data = 0;
        int image = 0;
        int openImage = 0;
    };

    // Turns a handle into a store iterator; the result tells whether that could be done, and iter
    // is only meaningful when it is true.
    bool iterOf(TreeItem item, GtkTreeIter* iter) const;
    // The reverse lookups, from an iterator, a tree path or a point in the view, back to a handle.
    TreeItem itemAt(GtkTreeIter* iter) const;
    TreeItem itemAtPath(GtkTreePath* path) const;
    TreeItem itemAtPoint(int x, int y) const;
    void forget(GtkTreeIter* iter);
    void showImage(TreeItem item);
    // Looks up a picture in m_cells by index.
    GdkPixbuf* cell(int index) const;

    void connectSignals();
    static gboolean testExpandRow(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer self);
    static void rowExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer self);
    static void rowCollapsed(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer self);
    static void rowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer self);
    static gboolean buttonPressEvent(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean buttonReleaseEvent(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean keyPressEvent(GtkWidget*, GdkEventKey* event, gpointer self);
    static void editingStarted(GtkCellRenderer*, GtkCellEditable* editable, gchar*, gpointer self);
    static void edited(GtkCellRendererText*, gchar* path, gchar* text, gpointer self);
    static void editingCanceled(GtkCellRenderer*, gpointer self);
    static void dragDataReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                                 guint info, guint time, gpointer self);
    static gboolean dragMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
    static void dragBegin(GtkWidget*, GdkDragContext* context, gpointer self);

    GtkWidgetChild m_scrolled;
    GtkWidget* m_view = nullptr;
    GtkTreeStore* m_store = nullptr;
    GtkCellRenderer* m_textRenderer = nullptr;
    GtkCssProvider* m_css = nullptr;
    SkinTreeHandler* m_handler = nullptr;
    // Handle to record; a handle missing from this map is not a live item.
    std::unordered_map<TreeItem, Row> m_rows;
    // The pictures that cell() looks up by index.
    std::vector<GdkPixbuf*> m_cells;
    // Handles are handed out counting up from 1.
    TreeItem m_next = 1;
    // Both stay kNoTreeItem until a drag or an in-place edit records its item.
    TreeItem m_dragged = kNoTreeItem;
    TreeItem m_editing = kNoTreeItem;
    int m_labelLimit = 0;
};

} // namespace tolva::platform
