#pragma once

#include "platform/ElementList.h"

#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace tolva::platform {

// An owner-drawn list as GTK widgets: a list box in a scrolled window, each
// row a drawing area of the item height that the look draws.
class GtkElementList : public ElementList {
public:
    explicit GtkElementList(ElementListLook look);
    ~GtkElementList() override;
    GtkElementList(const GtkElementList&) = delete;
    GtkElementList& operator=(const GtkElementList&) = delete;

    // What goes into the dialog (a scrolled window with a border).
    GtkWidget* widget() const { return m_scrolled; }

    void add(uint32_t data) override;
    void removeAt(int index) override;
    int count() const override { return static_cast<int>(m_data.size()); }
    uint32_t dataAt(int index) const override;
    int selected() const override;
    void select(int index) override;

    // Signal handlers (connected in connectSignals).
    void drawRow(GtkWidget* area, void* cairo);
    void rowSelected();

private:
    void connectSignals();

    ElementListLook m_look;
    GtkWidget* m_scrolled;
    GtkWidget* m_list;
    std::vector<uint32_t> m_data;
    bool m_selecting = false;
};

} // namespace tolva::platform
