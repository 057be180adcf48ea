#pragma once

#include "platform/EditField.h"
#include "platform/linux/GtkTopWindow.h"

namespace tolva::platform {

// A Pane as a GtkDrawingArea that paints its colour, in an overlay that can show one content
// widget over it.
class GtkPane : public Pane, public GtkChild {
public:
    GtkPane();
    ~GtkPane() override;
    GtkPane(const GtkPane&) = delete;
    GtkPane& operator=(const GtkPane&) = delete;

    GtkWidget* widget() override { return m_child.widget(); }
    void setBounds(const Rect& bounds) override { m_child.setBounds(bounds); }
    void setVisible(bool visible) override { m_child.setVisible(visible); }
    void setColour(Colour colour) override;
    void setContent(ChildWindow* content) override;

private:
    static int draw(GtkWidget*, void* cr, void* data);

    GtkWidgetChild m_child;
    GtkWidget* m_area;
    GtkWidget* m_content = nullptr;
    Colour m_colour = 0;
};

// Makes GtkEditFields and GtkPanes.
class GtkControls : public Controls {
public:
    std::unique_ptr<EditField> createEditField(const EditFieldOptions& options) override;
    std::unique_ptr<Pane> createPane() override;
    std::unique_ptr<AddressCombo> createAddressCombo() override;
};

} // namespace tolva::platform
