#include "platform/linux/GtkEditField.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace tolva::platform {

namespace {

std::string cssColour(Colour c) {
    char text[40];
    std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", redOf(c), greenOf(c), blueOf(c));
    return text;
}

// Font family names go between quotes in a style sheet; quotes and
// backslashes in a name are left out rather than escaped.
std::string cssFamily(const std::string& family) {
    std::string out;
    for (char c : family) {
        if (c != '"' && c != '\\' && c != '\n')
            out += c;
    }
    return out;
}

} // namespace

GtkEditField::GtkEditField(const EditFieldOptions& options)
    : m_child(gtk_entry_new()), m_css(gtk_css_provider_new()) {
    GtkWidget* entry = m_child.widget();
    gtk_entry_set_has_frame(GTK_ENTRY(entry), options.border);
    gtk_style_context_add_provider(gtk_widget_get_style_context(entry), GTK_STYLE_PROVIDER(m_css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_signal_connect(entry, "activate", G_CALLBACK(activated), this);
}

GtkEditField::~GtkEditField() {
    g_signal_handlers_disconnect_by_data(m_child.widget(), this);
}

void GtkEditField::activated(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkEditField*>(data);
    if (self->m_onEnter)
        self->m_onEnter();
}

std::string GtkEditField::text() const {
    return gtk_entry_get_text(GTK_ENTRY(const_cast<GtkEditField*>(this)->m_child.widget()));
}

void GtkEditField::setText(std::string_view text) {
    std::string copy(text);
    gtk_entry_set_text(GTK_ENTRY(m_child.widget()), copy.c_str());
}

void GtkEditField::setFont(const Font& font) {
    m_font = font;
    m_hasFont = true;
    restyle();
}

void GtkEditField::setColours(Colour text, Colour background) {
    m_colours = std::make_pair(text, background);
    restyle();
}

void GtkEditField::restyle() {
    // Square corners: the frame leaves the field's rectangle unpainted, so
    // rounded ones would show whatever lies under the window.
    std::string css = "entry { border-radius: 0;";
    if (m_hasFont) {
        css += " font-family: \"" + cssFamily(m_font.family) + "\";";
        css += " font-size: " + std::to_string(m_font.pixelHeight) + "px;";
        css += m_font.bold ? " font-weight: bold;" : " font-weight: normal;";
        // The skins size the field for the text alone.
        css += " min-height: 0; padding-top: 0; padding-bottom: 0;";
    }
    if (m_colours) {
        css += " color: " + cssColour(m_colours->first) + ";";
        css += " background-image: none; background-color: " + cssColour(m_colours->second) + ";";
    }
    css += " }";
    gtk_css_provider_load_from_data(m_css.get(), css.c_str(), -1, nullptr);
}

bool GtkEditField::hasFocus() const {
    return gtk_widget_has_focus(const_cast<GtkEditField*>(this)->m_child.widget());
}

void GtkEditField::focus() {
    gtk_widget_grab_focus(m_child.widget());
}

} // namespace tolva::platform
