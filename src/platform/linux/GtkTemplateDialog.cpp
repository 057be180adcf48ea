/*
 * Builds a working GTK dialog from a dialog template, choosing a widget for each control from its
 * class and style bits and placing it in a GtkFixed at positions scaled by units measured from the
 * template's font. m_controls keeps each control by id as an outer widget, which is placed, shown
 * and enabled, and an inner widget, which is read and written. Each widget carries its id as
 * "control-id" object data, so the free signal handlers, which get the dialog as user data, can
 * route clicks, selections, links and help back to it. The palette comes in through a style sheet
 * scoped to the window's own name, and m_caption paints a drawing area that stands in for the
 * desktop's title bar. runModal runs a nested main loop until end() quits it, while showModeless
 * returns at once and reports the result through onEnded.
 */
#include "platform/linux/GtkTemplateDialog.h"

#include "platform/linux/CairoBitmap.h"
#include "platform/linux/CairoCanvas.h"
#include "platform/linux/GtkElementList.h"
#include "platform/linux/GtkTransferList.h"
#include "platform/linux/GtkTreeControl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace tolva::platform {
namespace {

// Window, control and class styles the templates use.
constexpr uint32_t kVisible = 0x10000000;  // WS_VISIBLE
constexpr uint32_t kDisabled = 0x08000000; // WS_DISABLED
constexpr uint32_t kTabStop = 0x00010000;  // WS_TABSTOP
constexpr uint32_t kPassword = 0x20;       // ES_PASSWORD
constexpr uint32_t kReadOnly = 0x800;      // ES_READONLY
constexpr uint32_t kButtonTypeMask = 0xF;  // BS_TYPEMASK
constexpr uint32_t kDefPushButton = 1;     // BS_DEFPUSHBUTTON
constexpr uint32_t kMultiline = 0x2000;    // BS_MULTILINE
constexpr uint32_t kStaticTypeMask = 0x1F; // SS_TYPEMASK
constexpr uint32_t kComboTypeMask = 0x3;   // CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3
constexpr uint32_t kComboDropDownList = 3;
constexpr uint32_t kTreeHasLines = 0x2; // TVS_HASLINES
// Command ids that command() treats as closing the dialog; the window's close box and Escape both
// send kCancel.
constexpr int kOk = 1;
constexpr int kCancel = 2;
// The height of the caption bar we draw, as the classic desktop's caption.
constexpr int kCaptionHeight = 22;

// Lower-cases byte by byte so that class names match regardless of case. The lambda takes unsigned
// char because std::tolower is undefined for negative values other than EOF.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Only the low four bits choose the type. For example, style 0x50010003 & 0xF is 3, which gives
// CheckBox.
DialogControlKind buttonKind(uint32_t style) {
    switch (style & kButtonTypeMask) {
    case 2: // BS_CHECKBOX
    case 3: // BS_AUTOCHECKBOX
    case 5: // BS_3STATE
    case 6: // BS_AUTO3STATE
        return DialogControlKind::CheckBox;
    case 4: // BS_RADIOBUTTON
    case 9: // BS_AUTORADIOBUTTON
        return DialogControlKind::RadioButton;
    case 7: // BS_GROUPBOX
        return DialogControlKind::GroupBox;
    default: // push, default push and owner-drawn buttons
        return DialogControlKind::PushButton;
    }
}

// Only the low five bits choose the type. For example, 0x5000000E & 0x1F is 0xE, which gives
// Picture. Values 0, 1 and 2 fall through to Text, and build reads them again as left, centred and
// right alignment.
DialogControlKind staticKind(uint32_t style) {
    switch (style & kStaticTypeMask) {
    case 0x3: // SS_ICON
    case 0xE: // SS_BITMAP
        return DialogControlKind::Picture;
    case 0x4: // black, grey and white rectangles and frames, and etched lines
    case 0x5:
    case 0x6:
    case 0x7:
    case 0x8:
    case 0x9:
    case 0x10:
    case 0x11:
    case 0x12:
        return DialogControlKind::Frame;
    default:
        return DialogControlKind::Text;
    }
}

// "&Save" marks its mnemonic with "&" and writes a real "&" as "&&"; GTK uses "_".
std::string mnemonicText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (text[i] == '&') {
            out += '_';
        } else if (text[i] == '_') {
            out += "__";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Six hex digits after "#", so red 255, green 128 and blue 0 give "#ff8000"; 16 bytes hold those 7
// characters and the terminator.
std::string cssColour(Colour colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", redOf(colour), greenOf(colour), blueOf(colour));
    return text;
}

// An untagged widget gives 0, since g_object_get_data returns null for a key it does not have.
int controlIdOf(GtkWidget* widget) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "control-id"));
}

GtkTemplateDialog* dialogOf(gpointer data) {
    return static_cast<GtkTemplateDialog*>(data);
}

// gtk_toggle_button_set_active emits "clicked" while it runs, so setChecked raises settingValue to
// keep a change made by the program from reaching command() as a user's click.
void clicked(GtkButton* button, gpointer data) {
    if (!dialogOf(data)->settingValue())
        dialogOf(data)->command(controlIdOf(GTK_WIDGET(button)));
}

// TRUE keeps GTK from opening the link's URI itself; the activation becomes the link control's
// command.
gboolean linkActivated(GtkLabel* label, gchar*, gpointer data) {
    dialogOf(data)->command(controlIdOf(GTK_WIDGET(label)));
    return TRUE;
}

// Closing from the window manager counts as Cancel. TRUE stops GTK from destroying the window,
// which leaves the command path to decide whether it closes.
gboolean deleted(GtkWidget*, GdkEvent*, gpointer data) {
    dialogOf(data)->command(kCancel);
    return TRUE;
}

// Other keys return FALSE so that they go on to the focused widget and to mnemonic and default
// handling.
gboolean keyPressed(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval == GDK_KEY_Escape) {
        dialogOf(data)->command(kCancel);
        return TRUE;
    }
    if (event->keyval == GDK_KEY_F1) {
        dialogOf(data)->help();
        return TRUE;
    }
    return FALSE;
}

gboolean captionButtonPressed(GtkWidget*, GdkEventButton* event, gpointer data) {
    // GTK also sends GDK_2BUTTON_PRESS and GDK_3BUTTON_PRESS for repeated clicks; only single
    // presses reach the caption.
    if (event->type == GDK_BUTTON_PRESS)
        dialogOf(data)->captionPressed({static_cast<int>(event->x), static_cast<int>(event->y)},
                                       event->button, static_cast<int>(event->x_root),
                                       static_cast<int>(event->y_root), event->time);
    return TRUE;
}

gboolean captionButtonReleased(GtkWidget*, GdkEventButton* event, gpointer data) {
    dialogOf(data)->captionReleased({static_cast<int>(event->x), static_cast<int>(event->y)});
    return TRUE;
}

gboolean captionMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    dialogOf(data)->captionMoved({static_cast<int>(event->x), static_cast<int>(event->y)});
    return TRUE;
}

gboolean captionDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    dialogOf(data)->drawCaption(cr);
    return TRUE;
}

// Runs on each change of the window's is-active property, so the caption can follow focus.
void activeNotified(GObject* window, GParamSpec*, gpointer data) {
    dialogOf(data)->activeChanged(gtk_window_is_active(GTK_WINDOW(window)));
}

// The caption is painted by hand, so a theme change only needs a redraw.
void styleUpdated(GtkWidget* header, gpointer) {
    gtk_widget_queue_draw(header);
}

// A list of one column, for list boxes, list views and (flat) tree views: a row's text (model
// column 0) after its picture (column 1; none unless the program gave the list pictures).
GtkWidget* textList(bool tree, bool lines) {
    GtkTreeModel* model = tree ? GTK_TREE_MODEL(gtk_tree_store_new(2, G_TYPE_STRING, GDK_TYPE_PIXBUF))
                               : GTK_TREE_MODEL(gtk_list_store_new(2, G_TYPE_STRING, GDK_TYPE_PIXBUF));
    GtkWidget* view = gtk_tree_view_new_with_model(model);
    g_object_unref(model);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    gtk_tree_view_set_enable_tree_lines(GTK_TREE_VIEW(view), lines);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
    gtk_tree_view_column_pack_start(column, picture, FALSE);
    gtk_tree_view_column_add_attribute(column, picture, "pixbuf", 1);
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, renderer, TRUE);
    gtk_tree_view_column_add_attribute(column, renderer, "text", 0);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
    return view;
}

void listSelectionChanged(GtkTreeSelection* selection, gpointer data) {
    // The selection object carries no id, so the control is found through the view it belongs to.
    GtkWidget* view = GTK_WIDGET(gtk_tree_selection_get_tree_view(selection));
    dialogOf(data)->selectionChanged(controlIdOf(view));
}

gboolean pictureDraw(GtkWidget* area, cairo_t* cr, gpointer data) {
    dialogOf(data)->drawPicture(controlIdOf(area), cr);
    return TRUE;
}

// The cells of an image strip as pictures with the transparent colour cut out.
std::vector<GdkPixbuf*> pixbufCells(const Dib& strip, Colour transparent) {
    std::vector<GdkPixbuf*> cells;
    const int size = strip.height;
    if (size <= 0 || strip.width < size || strip.pixels.size() != static_cast<size_t>(strip.width) * size)
        return cells;
    // Only the colour bits take part in the match: the top byte is masked off both the key and
    // each pixel.
    const uint32_t key = dibPixelOf(transparent) & 0xFFFFFFu;
    for (int x0 = 0; x0 + size <= strip.width; x0 += size) {
        GdkPixbuf* cell = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
        guchar* pixels = gdk_pixbuf_get_pixels(cell);
        const int stride = gdk_pixbuf_get_rowstride(cell);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint32_t p = strip.at(x0 + x, y);
                guchar* out = pixels + y * stride + x * 4;
                // Each pixel is read with red in bits 16–23, green in 8–15 and blue in 0–7, and
                // written in the RGBA byte order a GdkPixbuf with alpha uses.
                out[0] = static_cast<guchar>(p >> 16);
                out[1] = static_cast<guchar>(p >> 8);
                out[2] = static_cast<guchar>(p);
                out[3] = (p & 0xFFFFFFu) == key ? 0 : 255;
            }
        }
        cells.push_back(cell);
    }
    return cells;
}

// A button's text stays within the button's place, as on the classic desktop: a multi-line
// button wraps it, any other cuts it (here with an ellipsis) rather than growing wider.
void fitButtonLabel(GtkWidget* button, bool multiline, int width) {
    // Buttons made with a mnemonic hold a GtkLabel child; any other child is left as it is.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    if (!label || !GTK_IS_LABEL(label))
        return;
    if (multiline) {
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        // Room for a check box's indicator and its spacing.
        gtk_widget_set_size_request(label, std::max(1, width - 24), -1);
    } else {
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    }
}

// Numbers each dialog's window name so that its style sheet rules apply to that window only; the
// atomic increment keeps the numbers distinct.
std::atomic<int> g_dialogNumber{0};

} // namespace

// Numbered classes are the predefined ones, while named classes are matched without regard to
// case, so "SysListView32" also gives ListView. Anything not recognised becomes Unknown, which
// build turns into an empty event box that still takes up its place.
DialogControlKind dialogControlKind(const DialogControl& control) {
    const NameOrNumber& cls = control.windowClass;
    if (cls.isNumber()) {
        switch (static_cast<ControlClass>(cls.number)) {
        case ControlClass::Button:
            return buttonKind(control.style);
        case ControlClass::Edit:
            return DialogControlKind::Edit;
        case ControlClass::Static:
            return staticKind(control.style);
        case ControlClass::ListBox:
            return DialogControlKind::ListBox;
        case ControlClass::ComboBox:
            return DialogControlKind::ComboBox;
        default:
            return DialogControlKind::Unknown;
        }
    }
    const std::string name = lower(cls.text);
    if (name == "button")
        return buttonKind(control.style);
    if (name == "edit")
        return DialogControlKind::Edit;
    if (name == "static")
        return staticKind(control.style);
    if (name == "listbox")
        return DialogControlKind::ListBox;
    if (name == "combobox")
        return DialogControlKind::ComboBox;
    if (name == "syslistview32")
        return DialogControlKind::ListView;
    if (name == "systreeview32")
        return DialogControlKind::TreeView;
    if (name == "msctls_progress32")
        return DialogControlKind::Progress;
    if (name == "syslink")
        return DialogControlKind::Link;
    if (name == lower(kTransferListClass))
        return DialogControlKind::TransferList;
    return DialogControlKind::Unknown;
}

// Measures the template's font at 96 dpi, the same resolution the style sheet's point size is read
// at by GTK's default. Default units come back when there is no font, when its size is not
// positive, or when Pango measures nothing.
DialogUnits DialogUnits::of(const std::optional<DialogFont>& font) {
    if (!font || font->pointSize <= 0)
        return {};
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, 96);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_new();
    // Sans comes after the template's typeface so that a missing face still gets a proportional
    // font.
    pango_font_description_set_family(description, (font->typeface + ",Sans").c_str());
    pango_font_description_set_size(description, font->pointSize * PANGO_SCALE);
    pango_font_description_set_weight(description,
                                      font->weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description);
    // The classic average width: the alphabet in both cases, halved and rounded up.
    pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    DialogUnits units;
    if (width > 0 && height > 0) {
        // For example, an alphabet 338 pixels wide gives 338 / 26 = 13 and then (13 + 1) / 2 = 7.
        units.baseX = (width / 26 + 1) / 2;
        units.baseY = height;
    }
    return units;
}

GtkTemplateDialog::GtkTemplateDialog(const DialogTemplate& dialog, GtkWindow* owner, const DialogLook& look)
    : m_caption(look.palette), m_units(DialogUnits::of(dialog.font)) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The dialog holds a reference of its own, which the destructor drops after
    // gtk_widget_destroy.
    g_object_ref_sink(m_window);
    // A unique name per window: applyPalette uses it as the CSS id in each rule, so the palettes
    // of two open dialogs cannot mix.
    gtk_widget_set_name(m_window, ("tolva-dialog-" + std::to_string(++g_dialogNumber)).c_str());
    gtk_window_set_title(GTK_WINDOW(m_window), dialog.title.c_str());
    gtk_window_set_modal(GTK_WINDOW(m_window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(m_window), GDK_WINDOW_TYPE_HINT_DIALOG);
    if (owner) {
        gtk_window_set_transient_for(GTK_WINDOW(m_window), owner);
        gtk_window_set_position(GTK_WINDOW(m_window), GTK_WIN_POS_CENTER_ON_PARENT);
    } else {
        gtk_window_set_position(GTK_WINDOW(m_window), GTK_WIN_POS_CENTER);
    }

    // Our own title bar: GTK then leaves the window undecorated by the desktop.
    m_header = gtk_drawing_area_new();
    gtk_widget_set_size_request(m_header, -1, kCaptionHeight);
    gtk_widget_add_events(m_header,
                          GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    gtk_window_set_titlebar(GTK_WINDOW(m_window), m_header);
    gtk_widget_show(m_header);
    m_caption.setTitle(dialog.title);
    // An icon with no pixels is treated as no icon.
    if (look.icon && look.icon->width > 0 && look.icon->height > 0) {
        m_icon = std::make_unique<CairoBitmap>(*look.icon);
        m_caption.setHasIcon(true);
    }

    m_fixed = gtk_fixed_new();
    // The client area takes the template's size in dialog units, converted to pixels.
    gtk_widget_set_size_request(m_fixed, m_units.x(dialog.rect.width), m_units.y(dialog.rect.height));
    gtk_container_add(GTK_CONTAINER(m_window), m_fixed);
    // build needs m_fixed and m_window to exist already: it places controls in the one and sets
    // the default button on the other.
    build(dialog);
    applyPalette(look.palette, dialog.font);
    connectSignals();
    gtk_widget_show(m_fixed);
}

// Controls are made in template order, and that order also decides radio groups and keyboard focus
// order.
void GtkTemplateDialog::build(const DialogTemplate& dialog) {
    GSList* radioGroup = nullptr;
    GtkWidget* defaultButton = nullptr;
    for (const DialogControl& control : dialog.controls) {
        const std::string text = control.text.isText() ? control.text.text : std::string();
        const DialogControlKind kind = dialogControlKind(control);
        GtkWidget* inner = nullptr;
        GtkWidget* outer = nullptr;
        // A radio group spans consecutive radio buttons. Any other control ends it, so the next
        // radio button starts a new group.
        if (kind != DialogControlKind::RadioButton)
            radioGroup = nullptr;
        switch (kind) {
        case DialogControlKind::PushButton:
            inner = gtk_button_new_with_mnemonic(mnemonicText(text).c_str());
            if ((control.style & kButtonTypeMask) == kDefPushButton)
                defaultButton = inner;
            break;
        case DialogControlKind::CheckBox:
            inner = gtk_check_button_new_with_mnemonic(mnemonicText(text).c_str());
            break;
        case DialogControlKind::RadioButton:
            inner = gtk_radio_button_new_with_mnemonic(radioGroup, mnemonicText(text).c_str());
            // The group list is read again after each button is added, because adding a member
            // changes the list's head.
            radioGroup = gtk_radio_button_get_group(GTK_RADIO_BUTTON(inner));
            break;
        case DialogControlKind::GroupBox:
            inner = gtk_frame_new(text.c_str());
            break;
        case DialogControlKind::Edit:
            inner = gtk_entry_new();
            gtk_entry_set_text(GTK_ENTRY(inner), text.c_str());
            // A password style hides the typed characters, and a read-only style stops editing
            // while the text can still be selected.
            gtk_entry_set_visibility(GTK_ENTRY(inner), !(control.style & kPassword));
            gtk_editable_set_editable(GTK_EDITABLE(inner), !(control.style & kReadOnly));
            // Enter in an edit field activates the window's default button.
            gtk_entry_set_activates_default(GTK_ENTRY(inner), TRUE);
            // Lowers the entry's natural width so that the size from the template decides it.
            gtk_entry_set_width_chars(GTK_ENTRY(inner), 1);
            break;
        case DialogControlKind::Text:
            inner = gtk_label_new_with_mnemonic(mnemonicText(text).c_str());
            gtk_label_set_line_wrap(GTK_LABEL(inner), TRUE);
            // The low static bits pick alignment: 1 centres, 2 right-aligns, and anything else,
            // including 0, left-aligns.
            gtk_label_set_xalign(GTK_LABEL(inner), (control.style & kStaticTypeMask) == 1   ? 0.5f
                                                   : (control.style & kStaticTypeMask) == 2 ? 1.0f
                                                                                            : 0.0f);
            gtk_label_set_yalign(GTK_LABEL(inner), 0);
            break;
        case DialogControlKind::Picture:
            inner = gtk_image_new();
            break;
        case DialogControlKind::Frame:
            inner = gtk_frame_new(nullptr);
            gtk_frame_set_shadow_type(GTK_FRAME(inner), GTK_SHADOW_ETCHED_IN);
            break;
        case DialogControlKind::ListBox:
        case DialogControlKind::ListView:
        case DialogControlKind::TreeView:
            inner = textList(kind == DialogControlKind::TreeView, control.style & kTreeHasLines);
            g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(inner)), "changed",
                             G_CALLBACK(listSelectionChanged), this);
            outer = gtk_scrolled_window_new(nullptr, nullptr);
            gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(outer), GTK_SHADOW_IN);
            gtk_container_add(GTK_CONTAINER(outer), inner);
            // inner is shown here because set_no_show_all on outer, further down, stops a later
            // show-all from reaching into the scrolled window.
            gtk_widget_show(inner);
            break;
        case DialogControlKind::ComboBox:
            // Only a drop-down list is read-only; the simple and drop-down styles both get a
            // typing field.
            inner = (control.style & kComboTypeMask) == kComboDropDownList
                        ? gtk_combo_box_text_new()
                        : gtk_combo_box_text_new_with_entry();
            break;
        case DialogControlKind::Progress:
            inner = gtk_progress_bar_new();
            break;
        case DialogControlKind::Link:
            inner = gtk_label_new(nullptr);
            // Link text is Pango markup, so a link is written as an <a> element in the template
            // text.
            gtk_label_set_markup(GTK_LABEL(inner), text.c_str());
            gtk_label_set_xalign(GTK_LABEL(inner), 0);
            g_signal_connect(inner, "activate-link", G_CALLBACK(linkActivated), this);
            break;
        case DialogControlKind::TransferList: {
            auto list = std::make_unique<GtkTransferList>();
            inner = list->column();
            outer = list->widget();
            // The transfer list object is owned by m_transferLists, while its widgets go into
            // m_controls like any other control.
            m_transferLists.emplace(static_cast<int>(control.id), std::move(list));
            break;
        }
        case DialogControlKind::Unknown:
            inner = gtk_event_box_new();
            break;
        }
        if (!outer)
            outer = inner;
        const int id = static_cast<int>(control.id);
        // Both widgets are tagged: listSelectionChanged finds the id from the view, and help()
        // walks up the parents until it meets a tagged widget.
        g_object_set_data(G_OBJECT(inner), "control-id", GINT_TO_POINTER(id));
        g_object_set_data(G_OBJECT(outer), "control-id", GINT_TO_POINTER(id));
        // For lists the scrolled window takes the size, so the view scrolls inside the template's
        // rectangle.
        gtk_widget_set_size_request(outer, m_units.x(control.rect.width), m_units.y(control.rect.height));
        gtk_fixed_put(GTK_FIXED(m_fixed), outer, m_units.x(control.rect.x), m_units.y(control.rect.y));
        if (GTK_IS_BUTTON(inner)) {
            g_signal_connect(inner, "clicked", G_CALLBACK(clicked), this);
            fitButtonLabel(inner, control.style & kMultiline, m_units.x(control.rect.width));
        }
        // Sensitivity is set on outer so that a list's scrolled window greys out together with its
        // view.
        gtk_widget_set_sensitive(outer, !(control.style & kDisabled));
        if (control.style & kVisible)
            gtk_widget_show(outer);
        // A control without the visible style stays hidden, and no_show_all keeps any later
        // show-all from showing it.
        gtk_widget_set_no_show_all(outer, TRUE);
        // Only the template's tab stops take the focus from the keyboard, in template order.
        if (control.style & kTabStop)
            m_tabStops.push_back(outer);
        else if (GTK_IS_BUTTON(inner))
            gtk_widget_set_can_focus(inner, FALSE);
        m_controls.emplace(id, Control{kind, outer, inner});
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // GTK 3 has no other way to give a container's children a focus order of our choosing.
    GList* chain = nullptr;
    // Walking backwards while prepending builds the list in template order without walking it for
    // each append.
    for (auto it = m_tabStops.rbegin(); it != m_tabStops.rend(); ++it)
        chain = g_list_prepend(chain, *it);
    gtk_container_set_focus_chain(GTK_CONTAINER(m_fixed), chain);
    // The container copies the list it is given, so freeing ours here leaves the focus chain
    // intact.
    g_list_free(chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (defaultButton) {
        // A widget must be allowed to be the default before gtk_window_set_default accepts it.
        gtk_widget_set_can_default(defaultButton, TRUE);
        gtk_window_set_default(GTK_WINDOW(m_window), defaultButton);
    }
}

// The palette reaches the widgets through a style sheet of this dialog's own (its rules name
// the dialog's window): the background and static texts in colours 0 and 5, push buttons in 1
// and 2 (3 when disabled) with a one-pixel outline and their label shifted while pressed,
// lists in 4 and 6, the caption's edge in 6. Edit fields keep the desktop's colours.
void GtkTemplateDialog::applyPalette(const DialogPalette& palette, const std::optional<DialogFont>& font) {
    // "#tolva-dialog-N" selects only this dialog's window and the widgets inside it.
    const std::string self = "#" + std::string(gtk_widget_get_name(m_window));
    std::string css;
    css += self + " { background-color: " + cssColour(palette.background()) + "; }\n";
    css += self + " decoration { border: 1px solid " + cssColour(palette.activeCaption()) +
           "; border-radius: 0; box-shadow: none; }\n";
    css += self + " label { color: " + cssColour(palette.staticText()) + "; }\n";
    css += self + " button { background-image: none; background-color: " + cssColour(palette.buttonFace()) +
           "; color: " + cssColour(palette.buttonText()) +
           "; border: 1px solid #000000; border-radius: 0; box-shadow: none; text-shadow: none; "
           "padding: 1px 4px 1px 4px; min-height: 0; }\n";
    css += self + " button label { color: " + cssColour(palette.buttonText()) + "; }\n";
    css += self + " button:disabled label { color: " + cssColour(palette.disabledButtonText()) + "; }\n";
    // While a button is pressed its padding is traded, 2/0 for top and bottom and 5/3 for left and
    // right, so the label moves one pixel down and right without the button changing size.
    css += self + " button:active { padding: 2px 3px 0px 5px; }\n";
    // The default button draws a 2-pixel outline against the 1 pixel of other buttons.
    css += self + " button.default { border-width: 2px; }\n";
    // Edit fields keep the desktop's colours but fit the template's height.
    css += self + " entry { min-height: 0; padding-top: 1px; padding-bottom: 1px; }\n";
    css += self + " combobox button { min-height: 0; padding-top: 0; padding-bottom: 0; }\n";
    css += self + " button:focus { outline: 1px dotted " + cssColour(palette.buttonText()) +
           "; outline-offset: -3px; }\n";
    css += self + " checkbutton label, " + self +
           " radiobutton label { color: " + cssColour(palette.staticText()) + "; }\n";
    css += self + " treeview, " + self +
           " treeview.view { background-color: " + cssColour(palette.listBackground()) +
           "; color: " + cssColour(palette.listText()) + "; }\n";
    css += self + " treeview:selected { background-color: " + cssColour(palette.activeCaption()) +
           "; color: " + cssColour(palette.activeCaptionText()) + "; }\n";
    // A transfer list is a list: its rows in the list colours, its bars in the caption colour.
    css += self + " #transfers { background-color: " + cssColour(palette.listBackground()) + "; }\n";
    css += self + " #transfers label { color: " + cssColour(palette.listText()) + "; }\n";
    css += self + " #transfers progressbar trough, " + self +
           " #transfers progressbar progress { min-height: 8px; }\n";
    css += self + " #transfers progressbar progress { background-image: none; background-color: " +
           cssColour(palette.activeCaption()) + "; border-color: " + cssColour(palette.activeCaption()) +
           "; }\n";
    // The font rule is only added when the template names a font, so an unset font keeps the
    // theme's.
    if (font && font->pointSize > 0)
        css += self + " * { font-family: \"" + font->typeface +
               "\", Sans; font-size: " + std::to_string(font->pointSize) + "pt; }\n";
    // The provider is kept so that the destructor can take it off the screen again.
    m_css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(m_css, css.c_str(), -1, nullptr);
    // The provider is added for the whole screen, but every rule is scoped by the window's name.
    // APPLICATION priority lets the rules override the theme.
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(m_window), GTK_STYLE_PROVIDER(m_css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkTemplateDialog::connectSignals() {
    g_signal_connect(m_window, "delete-event", G_CALLBACK(deleted), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(keyPressed), this);
    g_signal_connect(m_window, "notify::is-active", G_CALLBACK(activeNotified), this);
    g_signal_connect(m_header, "draw", G_CALLBACK(captionDraw), this);
    g_signal_connect(m_header, "button-press-event", G_CALLBACK(captionButtonPressed), this);
    g_signal_connect(m_header, "button-release-event", G_CALLBACK(captionButtonReleased), this);
    g_signal_connect(m_header, "motion-notify-event", G_CALLBACK(captionMotion), this);
    // styleUpdated only needs the header it is given, so no user data is passed.
    g_signal_connect(m_header, "style-updated", G_CALLBACK(styleUpdated), nullptr);
}

GtkTemplateDialog::~GtkTemplateDialog() {
    // The wrapper objects go first, while the widgets they were built on still exist.
    m_trees.clear();
    m_lists.clear();
    m_transferLists.clear();
    // A modal loop that is still running is told to stop.
    if (m_loop)
        g_main_loop_quit(m_loop);
    // Each cell's reference from pixbufCells is dropped; list rows held their own references,
    // which go with their models.
    for (auto& [id, cells] : m_rowImages)
        for (GdkPixbuf* cell : cells)
            g_object_unref(cell);
    // Without this the screen would keep the rules after the dialog is gone.
    gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(m_window), GTK_STYLE_PROVIDER(m_css));
    g_object_unref(m_css);
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
}

// Null for an unknown id; the pointer stays valid while m_controls is not changed.
const GtkTemplateDialog::Control* GtkTemplateDialog::find(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

// The inner widget: the entry, button, label or tree view itself, not its scrolled window.
GtkWidget* GtkTemplateDialog::controlWidget(int id) const {
    const Control* control = find(id);
    return control ? control->inner : nullptr;
}

// The widget type decides how the text is written. Link comes before the plain label case because
// a link holds markup, and combo boxes with a typing field write into that field. Pictures,
// progress bars, lists and drop-down lists ignore the text.
void GtkTemplateDialog::setText(int id, std::string_view text) {
    const Control* control = find(id);
    if (!control)
        return;
    GtkWidget* widget = control->inner;
    const std::string value(text);
    if (GTK_IS_ENTRY(widget))
        gtk_entry_set_text(GTK_ENTRY(widget), value.c_str());
    else if (control->kind == DialogControlKind::Link)
        gtk_label_set_markup(GTK_LABEL(widget), value.c_str());
    else if (GTK_IS_LABEL(widget))
        gtk_label_set_text_with_mnemonic(GTK_LABEL(widget), mnemonicText(value).c_str());
    else if (GTK_IS_BUTTON(widget))
        gtk_button_set_label(GTK_BUTTON(widget), mnemonicText(value).c_str());
    else if (GTK_IS_FRAME(widget))
        gtk_frame_set_label(GTK_FRAME(widget), value.c_str());
    else if (GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget)))
        gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(widget))), value.c_str());
}

// Reads back what setText writes; labels give their text with mnemonic underscores and link markup
// taken out. Lists give column 0 of the selected row, and controls that have no text give an empty
// string.
std::string GtkTemplateDialog::text(int id) const {
    const Control* control = find(id);
    if (!control)
        return {};
    GtkWidget* widget = control->inner;
    if (GTK_IS_ENTRY(widget))
        return gtk_entry_get_text(GTK_ENTRY(widget));
    if (GTK_IS_LABEL(widget))
        return gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_BUTTON(widget)) {
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        return label ? label : "";
    }
    if (GTK_IS_COMBO_BOX_TEXT(widget)) {
        gchar* active = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget));
        std::string value = active ? active : "";
        g_free(active);
        return value;
    }
    if (GTK_IS_TREE_VIEW(widget)) {
        GtkTreeModel* model = nullptr;
        GtkTreeIter iter;
        if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget)), &model,
                                             &iter))
            return {};
        gchar* value = nullptr;
        gtk_tree_model_get(model, &iter, 0, &value, -1);
        std::string row = value ? value : "";
        g_free(value);
        return row;
    }
    return {};
}

// False for an unknown id or a widget that is not a toggle; check boxes and radio buttons both are
// toggles.
bool GtkTemplateDialog::checked(int id) const {
    GtkWidget* widget = controlWidget(id);
    return widget && GTK_IS_TOGGLE_BUTTON(widget) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget));
}

void GtkTemplateDialog::setChecked(int id, bool value) {
    GtkWidget* widget = controlWidget(id);
    if (!widget || !GTK_IS_TOGGLE_BUTTON(widget))
        return;
    // Setting a box from the program is no click of the user's.
    m_settingValue = true;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), value);
    // The flag can be cleared right away because the signal was emitted, and handled, inside the
    // set_active call.
    m_settingValue = false;
}

void GtkTemplateDialog::setEnabled(int id, bool enabled) {
    if (const Control* control = find(id))
        gtk_widget_set_sensitive(control->outer, enabled);
}

bool GtkTemplateDialog::enabled(int id) const {
    const Control* control = find(id);
    return control && gtk_widget_get_sensitive(control->outer);
}

void GtkTemplateDialog::setVisible(int id, bool visible) {
    if (const Control* control = find(id))
        gtk_widget_set_visible(control->outer, visible);
}

void GtkTemplateDialog::setTitle(std::string_view title) {
    const std::string value(title);
    gtk_window_set_title(GTK_WINDOW(m_window), value.c_str());
    m_caption.setTitle(value);
    gtk_widget_queue_draw(m_header);
}

void GtkTemplateDialog::setLimit(int id, int characters) {
    // GTK takes 0 as no limit; combo boxes with a typing field are not entries and keep theirs.
    if (GtkWidget* widget = controlWidget(id); widget && GTK_IS_ENTRY(widget))
        gtk_entry_set_max_length(GTK_ENTRY(widget), characters);
}

void GtkTemplateDialog::setFocus(int id) {
    // Lists get the focus on the view, not on its scrolled window.
    if (GtkWidget* widget = controlWidget(id))
        gtk_widget_grab_focus(widget);
}

void GtkTemplateDialog::addItem(int id, std::string_view text) {
    // Image -1 adds the row without a picture.
    addImageItem(id, text, -1);
}

// image indexes the cells from setItemImages, and an index out of range, or no strip at all, gives
// no picture. Rows are always added at the top level, even in a tree store. The store takes its
// own reference to the pixbuf, so m_rowImages keeps the one it owns.
void GtkTemplateDialog::addImageItem(int id, std::string_view text, int image) {
    GtkWidget* widget = controlWidget(id);
    const std::string value(text);
    if (widget && GTK_IS_COMBO_BOX_TEXT(widget)) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), value.c_str());
    } else if (widget && GTK_IS_TREE_VIEW(widget)) {
        GdkPixbuf* picture = nullptr;
        if (auto cells = m_rowImages.find(id);
            cells != m_rowImages.end() && image >= 0 && static_cast<size_t>(image) < cells->second.size())
            picture = cells->second[static_cast<size_t>(image)];
        GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
        GtkTreeIter iter;
        if (GTK_IS_TREE_STORE(model)) {
            gtk_tree_store_append(GTK_TREE_STORE(model), &iter, nullptr);
            gtk_tree_store_set(GTK_TREE_STORE(model), &iter, 0, value.c_str(), 1, picture, -1);
        } else {
            gtk_list_store_append(GTK_LIST_STORE(model), &iter);
            gtk_list_store_set(GTK_LIST_STORE(model), &iter, 0, value.c_str(), 1, picture, -1);
        }
    }
}

// Replaces the whole strip: the old cells' references are dropped first, and rows already added
// keep the pictures through the store's own references.
void GtkTemplateDialog::setItemImages(int id, const Dib& strip, Colour transparent) {
    GtkWidget* widget = controlWidget(id);
    if (!widget || !GTK_IS_TREE_VIEW(widget))
        return;
    for (GdkPixbuf* cell : m_rowImages[id])
        g_object_unref(cell);
    m_rowImages[id] = pixbufCells(strip, transparent);
}

// Only Frame controls take a picture. The first call puts a drawing area inside the frame, and
// later calls reuse it. An empty picture leaves only the background painted.
void GtkTemplateDialog::setPicture(int id, const std::optional<Dib>& picture, Colour background) {
    const Control* control = find(id);
    if (!control || control->kind != DialogControlKind::Frame)
        return;
    Picture& shown = m_pictures[id];
    if (!shown.area) {
        // The frame's inside becomes a drawing area of the same size.
        shown.area = gtk_drawing_area_new();
        g_object_set_data(G_OBJECT(shown.area), "control-id", GINT_TO_POINTER(id));
        g_signal_connect(shown.area, "draw", G_CALLBACK(pictureDraw), this);
        gtk_container_add(GTK_CONTAINER(control->inner), shown.area);
        gtk_widget_show(shown.area);
    }
    shown.background = background;
    shown.bitmap = picture ? std::make_unique<CairoBitmap>(*picture) : nullptr;
    gtk_widget_queue_draw(shown.area);
}

void GtkTemplateDialog::drawPicture(int id, void* cairo) {
    auto it = m_pictures.find(id);
    if (it == m_pictures.end())
        return;
    const Picture& shown = it->second;
    auto* cr = static_cast<cairo_t*>(cairo);
    const int width = gtk_widget_get_allocated_width(shown.area);
    const int height = gtk_widget_get_allocated_height(shown.area);
    cairo_set_source_rgb(cr, redOf(shown.background) / 255.0, greenOf(shown.background) / 255.0,
                         blueOf(shown.background) / 255.0);
    cairo_paint(cr);
    if (!shown.bitmap || shown.bitmap->size().width <= 0)
        return;
    // Centred; a picture larger than the frame is cut at its edges, as the classic control did.
    const Size size = shown.bitmap->size();
    // For example, a 100×60 area and a 120×40 picture give an offset of (-10, 10), using integer
    // division.
    cairo_set_source_surface(cr, shown.bitmap->surface(), (width - size.width) / 2,
                             (height - size.height) / 2);
    cairo_paint(cr);
}

void GtkTemplateDialog::selectionChanged(int id) {
    // Reports the row index the same way selectedItem does, so -1 when nothing is selected.
    if (m_onSelection)
        m_onSelection(id, selectedItem(id));
}

// Only the rows go; pictures set by setItemImages stay for rows added later.
void GtkTemplateDialog::clearItems(int id) {
    GtkWidget* widget = controlWidget(id);
    if (widget && GTK_IS_COMBO_BOX_TEXT(widget)) {
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget));
    } else if (widget && GTK_IS_TREE_VIEW(widget)) {
        GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
        if (GTK_IS_TREE_STORE(model))
            gtk_tree_store_clear(GTK_TREE_STORE(model));
        else
            gtk_list_store_clear(GTK_LIST_STORE(model));
    }
}

// Only the top-level index comes back: a nested row in a tree store gives the position of its
// top-level ancestor. A combo box with no active item gives -1.
int GtkTemplateDialog::selectedItem(int id) const {
    GtkWidget* widget = controlWidget(id);
    if (widget && GTK_IS_COMBO_BOX(widget))
        return gtk_combo_box_get_active(GTK_COMBO_BOX(widget));
    if (widget && GTK_IS_TREE_VIEW(widget)) {
        GtkTreeModel* model = nullptr;
        GtkTreeIter iter;
        if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget)), &model,
                                             &iter))
            return -1;
        GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
        const int row = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        return row;
    }
    return -1;
}

// A negative row clears a list's selection; for a combo box it is passed on, and GTK takes -1 as
// no active item.
void GtkTemplateDialog::selectItem(int id, int row) {
    GtkWidget* widget = controlWidget(id);
    if (widget && GTK_IS_COMBO_BOX(widget)) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(widget), row);
    } else if (widget && GTK_IS_TREE_VIEW(widget)) {
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget));
        if (row < 0) {
            gtk_tree_selection_unselect_all(selection);
            return;
        }
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        gtk_tree_selection_select_path(selection, path);
        gtk_tree_path_free(path);
    }
}

void GtkTemplateDialog::setProgress(int id, int percent) {
    if (GtkWidget* widget = controlWidget(id); widget && GTK_IS_PROGRESS_BAR(widget))
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(widget), std::clamp(percent, 0, 100) / 100.0);
}

void GtkTemplateDialog::setTopmost(bool topmost) {
    gtk_window_set_keep_above(GTK_WINDOW(m_window), topmost);
}

// The handler runs first, so it can call end() itself; m_ended then keeps OK or Cancel from ending
// the dialog a second time when m_autoClose is set.
void GtkTemplateDialog::command(int id) {
    if (m_onCommand)
        m_onCommand(id);
    // OK and Cancel close a dialog whose owner did not close it already.
    if (m_autoClose && !m_ended && (id == kOk || id == kCancel))
        end(id);
}

// Walks up from the focused widget to the nearest tagged control. If focus is on no control, or on
// nothing, no help is asked for.
void GtkTemplateDialog::help() {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_window));
    // The focused widget may sit inside a control (the entry of a combo box, a list's view).
    while (focus && focus != m_fixed && !g_object_get_data(G_OBJECT(focus), "control-id"))
        focus = gtk_widget_get_parent(focus);
    if (m_onHelp && focus && focus != m_fixed)
        m_onHelp(controlIdOf(focus));
}

void GtkTemplateDialog::captionPressed(Point point, unsigned button, int rootX, int rootY, uint32_t time) {
    if (button != 1)
        return;
    // When m_caption takes the press (its result is true) only a redraw is needed, and the window
    // is not moved.
    if (m_caption.press(point)) {
        gtk_widget_queue_draw(m_header);
        return;
    }
    // Elsewhere on the caption the dialog is moved, as by a title bar.
    gtk_window_begin_move_drag(GTK_WINDOW(m_window), static_cast<int>(button), rootX, rootY, time);
}

void GtkTemplateDialog::captionMoved(Point point) {
    if (m_caption.move(point))
        gtk_widget_queue_draw(m_header);
}

void GtkTemplateDialog::captionReleased(Point point) {
    const bool close = m_caption.release(point);
    // Redraws in any case so that a pressed caption button is drawn released again; a release that
    // m_caption reports as true acts like Cancel.
    gtk_widget_queue_draw(m_header);
    if (close)
        command(kCancel);
}

void GtkTemplateDialog::activeChanged(bool active) {
    // Redraws only when m_caption reports that the state changed.
    if (m_caption.setActive(active))
        gtk_widget_queue_draw(m_header);
}

void GtkTemplateDialog::drawCaption(void* cairo) {
    auto* cr = static_cast<cairo_t*>(cairo);
    GtkAllocation allocation;
    gtk_widget_get_allocation(m_header, &allocation);
    // The caption lays itself out again on every draw, so it follows the header's current width.
    m_caption.resize({allocation.width, allocation.height});
    CairoCanvas canvas(cr, {allocation.width, allocation.height});
    PangoContext* context = gtk_widget_get_pango_context(m_header);
    auto measure = [context](std::string_view text, const Font& font) {
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, font.family.c_str());
        // An absolute size makes font.pixelHeight a pixel count whatever the screen's resolution.
        pango_font_description_set_absolute_size(description, font.pixelHeight * PANGO_SCALE);
        pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        pango_font_description_free(description);
        g_object_unref(layout);
        return width;
    };
    m_caption.paint(canvas, measure, m_icon.get());
}

// If end() has already run before the loop starts, the loop is not run at all. Afterwards the
// window is only hidden, so the caller can still read values, and the result is the one end()
// recorded.
int GtkTemplateDialog::runModal(std::function<void(int)> onCommand) {
    m_onCommand = std::move(onCommand);
    showWindow();
    m_loop = g_main_loop_new(nullptr, FALSE);
    if (!m_ended)
        g_main_loop_run(m_loop);
    g_main_loop_unref(m_loop);
    m_loop = nullptr;
    gtk_widget_hide(m_window);
    // After the loop no further command reaches the caller's handler.
    m_onCommand = nullptr;
    return m_result;
}

void GtkTemplateDialog::showWindow() {
    gtk_widget_show(m_window);
    // The first tab stop that can take the focus has it, unless the dialog chose another.
    if (!gtk_window_get_focus(GTK_WINDOW(m_window)) ||
        !gtk_widget_is_ancestor(gtk_window_get_focus(GTK_WINDOW(m_window)), m_fixed)) {
        for (GtkWidget* stop : m_tabStops) {
            if (gtk_widget_is_visible(stop) && gtk_widget_is_sensitive(stop)) {
                // For a list the view takes the focus, not its scrolled window.
                GtkWidget* target = GTK_IS_SCROLLED_WINDOW(stop) ? gtk_bin_get_child(GTK_BIN(stop)) : stop;
                gtk_widget_grab_focus(target);
                break;
            }
        }
    }
}

// Records the result and stops a running modal loop. A modeless dialog is also hidden, and onEnded
// is called once.
void GtkTemplateDialog::end(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop)
        g_main_loop_quit(m_loop);
    if (m_modeless) {
        // The command handler stays: end() may be running inside it.
        gtk_widget_hide(m_window);
        if (m_onEnded) {
            // Its owner learns the result, and may free the dialog there.
            auto onEnded = std::move(m_onEnded);
            m_onEnded = nullptr;
            onEnded(result);
        }
    }
}

// Always returns true. m_ended is cleared so that the OK/Cancel check in command() applies again
// to a dialog shown again.
bool GtkTemplateDialog::showModeless(std::function<void(int)> onCommand, std::function<void(int)> onEnded) {
    m_onCommand = std::move(onCommand);
    m_onEnded = std::move(onEnded);
    m_modeless = true;
    m_ended = false;
    // The rest of the program stays usable while it is up.
    gtk_window_set_modal(GTK_WINDOW(m_window), FALSE);
    showWindow();
    gtk_window_present(GTK_WINDOW(m_window));
    return true;
}

// Puts an element list in place of a placeholder control, at the same position and size, and hides
// the placeholder. Returns null if the placeholder id is unknown or listId already has a list. The
// list belongs to m_lists, and the pointer returned stays valid until the destructor clears that
// map.
ElementList* GtkTemplateDialog::addElementList(int placeholderId, int listId, ElementListLook look) {
    const Control* place = find(placeholderId);
    if (!place || m_lists.count(listId))
        return nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    // The position is read back from the fixed container's child properties and the size from the
    // request that build set.
    gtk_container_child_get(GTK_CONTAINER(m_fixed), place->outer, "x", &x, "y", &y, nullptr);
    gtk_widget_get_size_request(place->outer, &width, &height);
    auto list = std::make_unique<GtkElementList>(std::move(look));
    gtk_widget_set_size_request(list->widget(), width, height);
    gtk_fixed_put(GTK_FIXED(m_fixed), list->widget(), x, y);
    g_object_set_data(G_OBJECT(list->widget()), "control-id", GINT_TO_POINTER(listId));
    // The placeholder only marked the place.
    gtk_widget_hide(place->outer);
    ElementList* made = list.get();
    m_lists.emplace(listId, std::move(list));
    return made;
}

TransferList* GtkTemplateDialog::transferList(int controlId) {
    // Null for an id that build did not make as a transfer list.
    auto found = m_transferLists.find(controlId);
    return found == m_transferLists.end() ? nullptr : found->second.get();
}

// The wrapper is made on the first request and then reused. Only TreeView controls get one; any
// other id gives null.
TreeControl* GtkTemplateDialog::tree(int controlId) {
    if (auto found = m_trees.find(controlId); found != m_trees.end())
        return found->second.get();
    const Control* control = find(controlId);
    if (!control || control->kind != DialogControlKind::TreeView)
        return nullptr;
    auto made = std::make_unique<GtkTreeControl>(control->inner);
    TreeControl* tree = made.get();
    m_trees.emplace(controlId, std::move(made));
    return tree;
}

DialogLook GtkTemplateDialogs::plainLook() {
    // A fixed palette of eight colours, used when the caller passes no look.
    DialogLook look;
    look.palette.colours = {rgb(236, 233, 216), rgb(236, 233, 216), rgb(0, 0, 0),     rgb(128, 128, 128),
                            rgb(255, 255, 255), rgb(0, 0, 0),       rgb(10, 36, 106), rgb(255, 255, 255)};
    return look;
}

std::unique_ptr<TemplateDialog> GtkTemplateDialogs::create(const DialogTemplate& dialog, WindowId owner) {
    return create(dialog, owner, plainLook());
}

std::unique_ptr<TemplateDialog> GtkTemplateDialogs::create(const DialogTemplate& dialog, WindowId owner,
                                                           const DialogLook& look) {
    // Without m_findWindow, or when it finds no window, the dialog is centred on the screen rather
    // than on an owner.
    return std::make_unique<GtkTemplateDialog>(dialog, m_findWindow ? m_findWindow(owner) : nullptr, look);
}

// A list in columns keeps the one-column list's model layout in front, so that its rows may
// still have pictures: column 0 the first text, column 1 the picture, then one text per further
// column. The view's columns are made anew with the titles over them.
void GtkTemplateDialog::setColumns(int id, const std::vector<std::string>& titles) {
    GtkWidget* widget = controlWidget(id);
    if (!widget || !GTK_IS_TREE_VIEW(widget) || titles.empty())
        return;
    std::vector<GType> types{G_TYPE_STRING, GDK_TYPE_PIXBUF};
    // One extra text column per title after the first, since the first title uses column 0.
    types.insert(types.end(), titles.size() - 1, G_TYPE_STRING);
    GtkListStore* store = gtk_list_store_newv(static_cast<gint>(types.size()), types.data());
    GtkTreeView* view = GTK_TREE_VIEW(widget);
    gtk_tree_view_set_model(view, GTK_TREE_MODEL(store));
    g_object_unref(store);
    // Columns are removed until none is left, so any column count before is replaced.
    while (GtkTreeViewColumn* old = gtk_tree_view_get_column(view, 0))
        gtk_tree_view_remove_column(view, old);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        GtkTreeViewColumn* column = gtk_tree_view_column_new();
        gtk_tree_view_column_set_title(column, titles[i].c_str());
        gtk_tree_view_column_set_resizable(column, TRUE);
        if (i == 0) {
            GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
            gtk_tree_view_column_pack_start(column, picture, FALSE);
            gtk_tree_view_column_add_attribute(column, picture, "pixbuf", 1);
        }
        GtkCellRenderer* text = gtk_cell_renderer_text_new();
        gtk_tree_view_column_pack_start(column, text, TRUE);
        gtk_tree_view_column_add_attribute(column, text, "text", i == 0 ? 0 : static_cast<gint>(i + 1));
        gtk_tree_view_column_set_expand(column, TRUE);
        gtk_tree_view_append_column(view, column);
    }
    gtk_tree_view_set_headers_visible(view, TRUE);
}

void GtkTemplateDialog::addRow(int id, const std::vector<std::string>& cells) {
    GtkWidget* widget = controlWidget(id);
    // Lists in a tree store, and controls that are not lists, go to the base class's addRow.
    if (!widget || !GTK_IS_TREE_VIEW(widget)) {
        TemplateDialog::addRow(id, cells);
        return;
    }
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
    if (!GTK_IS_LIST_STORE(model)) {
        TemplateDialog::addRow(id, cells);
        return;
    }
    GtkTreeIter iter;
    gtk_list_store_append(GTK_LIST_STORE(model), &iter);
    const gint columns = gtk_tree_model_get_n_columns(model);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cell i goes to model column i + 1 for every i above 0, which skips the picture column. A
        // cell with no column to go to is dropped: with three titles there are 4 columns, so a
        // fourth cell would need column 4 and is dropped.
        const gint column = i == 0 ? 0 : static_cast<gint>(i + 1);
        if (column < columns)
            gtk_list_store_set(GTK_LIST_STORE(model), &iter, column, cells[i].c_str(), -1);
    }
}

void GtkTemplateDialog::showItem(int id, int row) {
    GtkWidget* widget = controlWidget(id);
    if (!widget || !GTK_IS_TREE_VIEW(widget) || row < 0)
        return;
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
    if (row >= gtk_tree_model_iter_n_children(model, nullptr))
        return;
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    // Only top-level rows can be shown. With use_align FALSE the view scrolls just far enough to
    // bring the row into sight.
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(widget), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

} // namespace tolva::platform
