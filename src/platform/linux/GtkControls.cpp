#include "platform/linux/GtkControls.h"

#include "platform/linux/GtkAddressCombo.h"
#include "platform/linux/GtkEditField.h"

#include <gtk/gtk.h>

namespace tolva::platform {

GtkPane::GtkPane() : m_child(gtk_drawing_area_new()) {
    g_signal_connect(m_child.widget(), "draw", G_CALLBACK(draw), this);
}

GtkPane::~GtkPane() {
    g_signal_handlers_disconnect_by_data(m_child.widget(), this);
}

int GtkPane::draw(GtkWidget*, void* cr, void* data) {
    auto* self = static_cast<GtkPane*>(data);
    auto* context = static_cast<cairo_t*>(cr);
    cairo_set_source_rgb(context, redOf(self->m_colour) / 255.0, greenOf(self->m_colour) / 255.0,
                         blueOf(self->m_colour) / 255.0);
    cairo_paint(context);
    return TRUE;
}

void GtkPane::setColour(Colour colour) {
    m_colour = colour;
    gtk_widget_queue_draw(m_child.widget());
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
