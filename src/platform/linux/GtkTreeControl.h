#pragma once

#include "platform/TreeControl.h"

#include <map>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkTreeStore GtkTreeStore;
typedef struct _GdkPixbuf GdkPixbuf;

namespace tolva::platform {

// A template dialog's tree view given the program's items: the view's model
// is replaced by one with an image per item (closed and open) and the item's
// number, and its signals are turned into TreeEvents.
class GtkTreeControl : public TreeControl {
public:
    explicit GtkTreeControl(GtkWidget* view);
    ~GtkTreeControl() override;
    GtkTreeControl(const GtkTreeControl&) = delete;
    GtkTreeControl& operator=(const GtkTreeControl&) = delete;

    void setImages(const Dib& strip, int cellSize, Colour mask) override;
    void setEvents(TreeEvents events) override { m_events = std::move(events); }
    TreeItem insert(TreeItem parent, std::string_view text, int image, int openImage, bool folder) override;
    void remove(TreeItem item) override;
    void removeChildren(TreeItem item) override;
    TreeItem selected() const override;
    void select(TreeItem item) override;
    void expand(TreeItem item) override;
    std::vector<TreeItem> children(TreeItem item) const override;
    std::optional<uint32_t> popupMenu(const std::vector<MenuEntry>& entries) override;

    // Signal handlers (connected in connectSignals).
    void rowExpanding(TreeItem item);
    void rowActivated(TreeItem item);
    void rightClicked(TreeItem item);
    void deletePressed();

    GtkWidget* view() const { return m_view; }

private:
    void connectSignals();
    bool find(TreeItem item, void* iter) const;
    GdkPixbuf* image(int index) const;

    GtkWidget* m_view;
    GtkTreeStore* m_store;
    std::vector<GdkPixbuf*> m_images;
    TreeEvents m_events;
    TreeItem m_next = 1;
};

} // namespace tolva::platform
