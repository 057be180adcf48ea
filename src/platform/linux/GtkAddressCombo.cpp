/*
 * Wraps a GtkComboBox with an entry as the address field. A two-column list store holds a picture
 * and a text for each list row, and the entry shows and edits the text column. GTK signals from
 * the entry and the combo pass through static callbacks, with this object as their data, to the
 * handlers set by setEvents. Typed changes reach `edited` one idle pass later, while picks from
 * the list reach `chosen`. setText and select let the program drive the entry without being
 * reported as typing, setImages cuts one 16-pixel picture from a strip for every row, and
 * setColours restyles this one entry through its own CSS provider.
 */
#include "platform/linux/GtkAddressCombo.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

namespace tolva::platform {
namespace {

// Column order must match the types given to gtk_list_store_new in the constructor: the pixbuf
// first, then the string.
enum Column { kImage = 0, kText = 1 };
constexpr int kCell = 16;

// Formats a colour as a CSS rgb() value from its three channels; 40 bytes leave room for three
// ints of any size plus the text around them.
std::string cssColour(Colour c) {
    char text[40];
    std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", redOf(c), greenOf(c), blueOf(c));
    return text;
}

// One 16-pixel cell of the strip, with the transparent colour left out.
GdkPixbuf* cellPixbuf(const Dib& strip, int cell, Colour transparent) {
    // Cell n needs the strip to reach (n + 1) * 16 pixels across, so cell 0 needs a width of at
    // least 16; a narrower or empty strip gives no picture.
    if (strip.height <= 0 || strip.width < (cell + 1) * kCell)
        return nullptr;
    // A strip taller than a cell is cut to 16 rows; a shorter one gives a pixbuf that short.
    const int height = std::min(strip.height, kCell);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kCell, height);
    // Only the low 24 bits take part in the match, so whatever a pixel holds above its colour
    // cannot stop it from matching.
    const uint32_t key = dibPixelOf(transparent) & 0xFFFFFF;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < kCell; ++x) {
            uint32_t p = strip.at(cell * kCell + x, y);
            // Each output pixel is four bytes (red, green, blue, alpha), and rows are stride bytes
            // apart, which can be more than 16 * 4.
            guchar* out = pixels + y * stride + x * 4;
            out[0] = static_cast<guchar>(p >> 16);
            out[1] = static_cast<guchar>(p >> 8);
            out[2] = static_cast<guchar>(p);
            out[3] = (p & 0xFFFFFF) == key ? 0 : 255;
        }
    }
    return pixbuf;
}

} // namespace

GtkAddressCombo::GtkAddressCombo()
    : m_child([] {
          GtkListStore* store = gtk_list_store_new(2, GDK_TYPE_PIXBUF, G_TYPE_STRING);
          GtkWidget* combo = gtk_combo_box_new_with_model_and_entry(GTK_TREE_MODEL(store));
          // The combo holds its own reference to the model, so this one is dropped.
          g_object_unref(store);
          return combo;
      }()),
      m_css(gtk_css_provider_new()) {
    GtkComboBox* combo = GTK_COMBO_BOX(m_child.widget());
    // The skin's address bar is about 20 pixels high: the theme's padding must not make the field taller.
    // The screen-wide style is added once, by the first field made.
    [[maybe_unused]] static const bool compact = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css,
                                        "#tolva-address entry, #tolva-address button { min-height: 0; "
                                        "padding-top: 0; padding-bottom: 0; }",
                                        -1, nullptr);
        // Added for the whole screen at application priority, it reaches each address field
        // through the widget name set below.
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // The screen keeps the provider, so the local reference can go.
        g_object_unref(css);
        return true;
    }();
    // The name is what the screen-wide rules select on.
    gtk_widget_set_name(m_child.widget(), "tolva-address");
    // The model pointer is borrowed from the combo, so a reference is taken for m_store to hold
    // for as long as this object lives.
    m_store.reset(GTK_LIST_STORE(gtk_combo_box_get_model(combo)));
    g_object_ref(m_store.get());
    gtk_combo_box_set_entry_text_column(combo, kText);
    GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), picture, FALSE);
    // Moved to the front so the picture is drawn before the text cell that the entry combo already
    // has.
    gtk_cell_layout_reorder(GTK_CELL_LAYOUT(combo), picture, 0);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), picture, "pixbuf", kImage);
    // A provider of this entry's own, so setColours restyles only this field; reloading it later
    // changes the rules in place.
    gtk_style_context_add_provider(gtk_widget_get_style_context(entry()), GTK_STYLE_PROVIDER(m_css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Typing, keys and Enter come from the entry; picks from the dropdown list come from the
    // combo's own changed signal.
    g_signal_connect(entry(), "changed", G_CALLBACK(entryChanged), this);
    g_signal_connect(entry(), "key-press-event", G_CALLBACK(keyPressed), this);
    g_signal_connect(entry(), "activate", G_CALLBACK(activated), this);
    g_signal_connect(combo, "changed", G_CALLBACK(comboChanged), this);
}

GtkAddressCombo::~GtkAddressCombo() {
    // A pending idle call holds this object, so it is cancelled before the object goes.
    if (m_editedSource)
        g_source_remove(m_editedSource);
    // Disconnecting by data on both widgets keeps any later signal from reaching a freed object.
    g_signal_handlers_disconnect_by_data(entry(), this);
    g_signal_handlers_disconnect_by_data(m_child.widget(), this);
}

GtkWidget* GtkAddressCombo::entry() const {
    // The child of a combo with an entry is the GtkEntry itself.
    return gtk_bin_get_child(GTK_BIN(const_cast<GtkAddressCombo*>(this)->m_child.widget()));
}

void GtkAddressCombo::entryChanged(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkAddressCombo*>(data);
    // A text put there by choosing an entry is the choice, not typing.
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(self->m_child.widget())) >= 0 || self->m_editedSource)
        return;
    // The entry is still inserting the typed character: a completion made now
    // would lose its selection when the insertion moves the cursor after it.
    self->m_editedSource = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* self = static_cast<GtkAddressCombo*>(data);
            // Cleared before the handler runs, so a change made inside the edited handler can
            // queue a new call.
            self->m_editedSource = 0;
            if (self->m_events.edited)
                self->m_events.edited();
            return G_SOURCE_REMOVE;
        },
        self);
}

int GtkAddressCombo::keyPressed(GtkWidget*, void* event, gpointer data) {
    auto* self = static_cast<GtkAddressCombo*>(data);
    if (self->m_events.key)
        self->m_events.key(static_cast<GdkEventKey*>(event)->keyval);
    // FALSE lets the entry still handle the key after the handler has seen it.
    return FALSE;
}

void GtkAddressCombo::activated(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkAddressCombo*>(data);
    if (self->m_events.enter)
        self->m_events.enter();
}

void GtkAddressCombo::comboChanged(GtkWidget* combo, gpointer data) {
    auto* self = static_cast<GtkAddressCombo*>(data);
    int index = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    // The combo also reports -1 when the text no longer matches a row, as after setText; that is
    // not passed on.
    if (index >= 0 && self->m_events.chosen)
        self->m_events.chosen(index);
}

std::string GtkAddressCombo::text() const {
    return gtk_entry_get_text(GTK_ENTRY(entry()));
}

void GtkAddressCombo::setText(std::string_view text) {
    // A copy gives the C string the terminating null that a string_view may lack.
    std::string copy(text);
    // Only the user's changes are reported.
    g_signal_handlers_block_by_func(entry(), reinterpret_cast<gpointer>(entryChanged), this);
    // Clearing the active row keeps the new text from being tied to a list row.
    gtk_combo_box_set_active(GTK_COMBO_BOX(m_child.widget()), -1);
    gtk_entry_set_text(GTK_ENTRY(entry()), copy.c_str());
    // A position of -1 puts the cursor after the last character.
    gtk_editable_set_position(GTK_EDITABLE(entry()), -1);
    g_signal_handlers_unblock_by_func(entry(), reinterpret_cast<gpointer>(entryChanged), this);
}

void GtkAddressCombo::select(size_t start, size_t end) {
    // The entry counts characters; the program counts bytes of UTF-8.
    const char* text = gtk_entry_get_text(GTK_ENTRY(entry()));
    const size_t length = std::strlen(text);
    auto offset = [&](size_t bytes) {
        // Byte counts past the end are clamped to the text's length. For example, in "café/x",
        // where é takes two bytes, byte 6 becomes character 5.
        return static_cast<gint>(g_utf8_pointer_to_offset(text, text + std::min(bytes, length)));
    };
    gtk_editable_select_region(GTK_EDITABLE(entry()), offset(start), offset(end));
}

int GtkAddressCombo::count() const {
    return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(m_store.get()), nullptr);
}

std::string GtkAddressCombo::item(int index) const {
    GtkTreeIter iter;
    // An index out of range gives an empty string.
    if (!gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(m_store.get()), &iter, nullptr, index))
        return {};
    gchar* text = nullptr;
    // gtk_tree_model_get hands back a newly allocated copy of the string, which is freed once it
    // has been copied into out.
    gtk_tree_model_get(GTK_TREE_MODEL(m_store.get()), &iter, kText, &text, -1);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

void GtkAddressCombo::insertItem(int index, std::string_view text) {
    std::string copy(text);
    GtkTreeIter iter;
    // Each new row gets the current picture, or none when no strip has been set; GTK appends when
    // index is -1 or past the last row.
    gtk_list_store_insert_with_values(m_store.get(), &iter, index, kImage, m_image.get(), kText, copy.c_str(),
                                      -1);
}

void GtkAddressCombo::removeItem(int index) {
    GtkTreeIter iter;
    // An index out of range is ignored.
    if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(m_store.get()), &iter, nullptr, index))
        gtk_list_store_remove(m_store.get(), &iter);
}

void GtkAddressCombo::clear() {
    gtk_list_store_clear(m_store.get());
}

int GtkAddressCombo::selected() const {
    return gtk_combo_box_get_active(GTK_COMBO_BOX(const_cast<GtkAddressCombo*>(this)->m_child.widget()));
}

bool GtkAddressCombo::hasFocus() const {
    // Focus sits on the inner entry, not the combo, while the user types.
    return gtk_widget_has_focus(entry());
}

void GtkAddressCombo::focus() {
    // Grabbing an entry's focus selects its whole text.
    gtk_widget_grab_focus(entry());
}

void GtkAddressCombo::setImages(const Dib& strip, Colour transparent) {
    // Only cell 0 of the strip is used. A strip too small for it leaves m_image empty, and the
    // loop below then clears the picture of every row.
    m_image.reset(cellPixbuf(strip, 0, transparent));
    GtkTreeIter iter;
    GtkTreeModel* model = GTK_TREE_MODEL(m_store.get());
    // Rows already in the list get the new picture; later rows get it through insertItem.
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter))
        gtk_list_store_set(m_store.get(), &iter, kImage, m_image.get(), -1);
}

void GtkAddressCombo::setColours(Colour background, Colour text, Colour selectedBackground,
                                 Colour selectedText) {
    std::string css = "entry { background: " + cssColour(background) + "; color: " + cssColour(text) +
                      "; } entry selection { background: " + cssColour(selectedBackground) +
                      "; color: " + cssColour(selectedText) + "; }";
    // Loading replaces whatever rules the provider had, so each call sets all four colours anew.
    gtk_css_provider_load_from_data(m_css.get(), css.c_str(), -1, nullptr);
}

} // namespace tolva::platform
