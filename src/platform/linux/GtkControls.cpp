/*
 * Builds the GTK versions of the shared controls. A GtkPane puts a drawing area that fills itself
 * with m_colour under an overlay slot holding at most one content widget. setColour repaints the
 * area, and setContent swaps the widget in that slot. GtkControls creates each control with
 * make_unique.
 */
#include "platform/linux/GtkControls.h"

#include "platform/linux/GtkAddressCombo.h"
#include "platform/linux/GtkEditField.h"

#include <gtk/gtk.h>

namespace tolva::platform {

GtkPane::GtkPane() : m_child(gtk_overlay_new()), m_area(gtk_drawing_area_new()) {
    gtk_container_add(GTK_CONTAINER(m_child.widget()), m_area);
    gtk_widget_show(m_area);
    g_signal_connect(m_area, "draw", G_CALLBACK(draw), this);
}

GtkPane::~GtkPane() {
    // Removing the content first hands its widget back, so it can be placed elsewhere after the
    // pane is gone.
    setContent(nullptr);
    g_signal_handlers_disconnect_by_data(m_area, this);
}

void GtkPane::setContent(ChildWindow* content) {
    if (m_content) {
        gtk_container_remove(GTK_CONTAINER(m_child.widget()), m_content);
        m_content = nullptr;
    }
    auto* gtkChild = dynamic_cast<GtkChild*>(content);
    // Content that is not a GTK child, or whose widget already has a parent, leaves the pane
    // empty, since a widget can be in only one container.
    if (!gtkChild || gtk_widget_get_parent(gtkChild->widget()))
        return;
    m_content = gtkChild->widget();
    gtk_widget_set_halign(m_content, GTK_ALIGN_FILL);
    gtk_widget_set_valign(m_content, GTK_ALIGN_FILL);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_child.widget()), m_content);
    gtk_widget_show(m_content);
}

int GtkPane::draw(GtkWidget*, void* cr, void* data) {
    auto* self = static_cast<GtkPane*>(data);
    auto* context = static_cast<cairo_t*>(cr);
    cairo_set_source_rgb(context, redOf(self->m_colour) / 255.0, greenOf(self->m_colour) / 255.0,
                         blueOf(self->m_colour) / 255.0);
    cairo_paint(context);
    // TRUE ends the draw signal here; the area needs nothing else painted.
    return TRUE;
}

void GtkPane::setColour(Colour colour) {
    m_colour = colour;
    gtk_widget_queue_draw(m_area);
}

std::unique_ptr<EditField> GtkControls::createEditField(const EditFieldOptions& options) {
    return std::make_unique<GtkEditField>(options);
}

std::unique_ptr<Pane> GtkControls::createPane() {
    return std::make_unique<GtkPane>();
}

std::unique_ptr<AddressCombo> GtkControls::createAddressCombo() {
    return std::make_unique<GtkAddressCombo>();
}

} // namespace tolva::platform
