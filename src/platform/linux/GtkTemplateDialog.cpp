#include "platform/linux/GtkTemplateDialog.h"

#include <gtk/gtk.h>

namespace tolva::platform {
namespace {

constexpr uint32_t kVisible = 0x10000000;  // WS_VISIBLE
constexpr uint32_t kDisabled = 0x08000000; // WS_DISABLED
constexpr uint32_t kPassword = 0x20;       // ES_PASSWORD
constexpr int kOk = 1;
constexpr int kCancel = 2;

enum class Kind { Button, Check, Radio, Group, Entry, Label, Combo, Progress, Other };

Kind kindOf(const DialogControl& control) {
    const NameOrNumber& cls = control.windowClass;
    if (cls.isNumber()) {
        switch (static_cast<ControlClass>(cls.number)) {
        case ControlClass::Button:
            switch (control.style & 0xF) {
            case 2:
            case 3:
            case 5:
            case 6:
                return Kind::Check;
            case 4:
            case 9:
                return Kind::Radio;
            case 7:
                return Kind::Group;
            default:
                return Kind::Button;
            }
        case ControlClass::Edit:
            return Kind::Entry;
        case ControlClass::Static:
            return Kind::Label;
        case ControlClass::ComboBox:
            return Kind::Combo;
        default:
            return Kind::Other;
        }
    }
    if (g_ascii_strcasecmp(cls.text.c_str(), "msctls_progress32") == 0)
        return Kind::Progress;
    return Kind::Other;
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

void clicked(GtkButton* button, gpointer data) {
    auto* dialog = static_cast<GtkTemplateDialog*>(data);
    dialog->command(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "control-id")));
}

gboolean deleted(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkTemplateDialog*>(data)->end(kCancel);
    return TRUE;
}

} // namespace

GtkTemplateDialog::GtkTemplateDialog(const DialogTemplate& dialog, GtkWindow* owner) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(m_window);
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
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, pixelsX(dialog.rect.width), pixelsY(dialog.rect.height));
    gtk_container_add(GTK_CONTAINER(m_window), fixed);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(deleted), this);

    GSList* radioGroup = nullptr;
    for (const DialogControl& control : dialog.controls) {
        const std::string text = control.text.isText() ? control.text.text : std::string();
        GtkWidget* widget = nullptr;
        Kind kind = kindOf(control);
        if (kind != Kind::Radio)
            radioGroup = nullptr;
        switch (kind) {
        case Kind::Button:
            widget = gtk_button_new_with_mnemonic(mnemonicText(text).c_str());
            break;
        case Kind::Check:
            widget = gtk_check_button_new_with_mnemonic(mnemonicText(text).c_str());
            break;
        case Kind::Radio:
            widget = gtk_radio_button_new_with_mnemonic(radioGroup, mnemonicText(text).c_str());
            radioGroup = gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget));
            break;
        case Kind::Group:
            widget = gtk_frame_new(text.c_str());
            break;
        case Kind::Entry:
            widget = gtk_entry_new();
            gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
            gtk_entry_set_visibility(GTK_ENTRY(widget), !(control.style & kPassword));
            break;
        case Kind::Label:
            widget = gtk_label_new_with_mnemonic(mnemonicText(text).c_str());
            gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
            gtk_label_set_xalign(GTK_LABEL(widget), 0);
            break;
        case Kind::Combo:
            widget = gtk_combo_box_text_new();
            break;
        case Kind::Progress:
            widget = gtk_progress_bar_new();
            break;
        case Kind::Other:
            widget = gtk_event_box_new();
            break;
        }
        gtk_widget_set_size_request(widget, pixelsX(control.rect.width), pixelsY(control.rect.height));
        gtk_fixed_put(GTK_FIXED(fixed), widget, pixelsX(control.rect.x), pixelsY(control.rect.y));
        if (GTK_IS_BUTTON(widget)) {
            g_object_set_data(G_OBJECT(widget), "control-id", GINT_TO_POINTER(static_cast<int>(control.id)));
            if (kind == Kind::Button)
                g_signal_connect(widget, "clicked", G_CALLBACK(clicked), this);
        }
        gtk_widget_set_sensitive(widget, !(control.style & kDisabled));
        if (control.style & kVisible)
            gtk_widget_show(widget);
        gtk_widget_set_no_show_all(widget, TRUE);
        m_controls.emplace(static_cast<int>(control.id), widget);
    }
    gtk_widget_show(fixed);
}

GtkTemplateDialog::~GtkTemplateDialog() {
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
}

GtkWidget* GtkTemplateDialog::control(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

void GtkTemplateDialog::setText(int id, std::string_view text) {
    GtkWidget* widget = control(id);
    const std::string value(text);
    if (!widget)
        return;
    if (GTK_IS_ENTRY(widget))
        gtk_entry_set_text(GTK_ENTRY(widget), value.c_str());
    else if (GTK_IS_LABEL(widget))
        gtk_label_set_text_with_mnemonic(GTK_LABEL(widget), mnemonicText(value).c_str());
    else if (GTK_IS_BUTTON(widget))
        gtk_button_set_label(GTK_BUTTON(widget), mnemonicText(value).c_str());
    else if (GTK_IS_FRAME(widget))
        gtk_frame_set_label(GTK_FRAME(widget), value.c_str());
}

std::string GtkTemplateDialog::text(int id) const {
    GtkWidget* widget = control(id);
    const char* text = nullptr;
    if (widget && GTK_IS_ENTRY(widget))
        text = gtk_entry_get_text(GTK_ENTRY(widget));
    else if (widget && GTK_IS_LABEL(widget))
        text = gtk_label_get_text(GTK_LABEL(widget));
    else if (widget && GTK_IS_BUTTON(widget))
        text = gtk_button_get_label(GTK_BUTTON(widget));
    return text ? text : "";
}

bool GtkTemplateDialog::checked(int id) const {
    GtkWidget* widget = control(id);
    return widget && GTK_IS_TOGGLE_BUTTON(widget) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget));
}

void GtkTemplateDialog::setChecked(int id, bool value) {
    if (GtkWidget* widget = control(id); widget && GTK_IS_TOGGLE_BUTTON(widget))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), value);
}

void GtkTemplateDialog::setEnabled(int id, bool enabled) {
    if (GtkWidget* widget = control(id))
        gtk_widget_set_sensitive(widget, enabled);
}

void GtkTemplateDialog::setVisible(int id, bool visible) {
    if (GtkWidget* widget = control(id))
        gtk_widget_set_visible(widget, visible);
}

void GtkTemplateDialog::command(int id) {
    if (m_onCommand)
        m_onCommand(id);
    // OK and Cancel close a dialog whose owner did not close it already.
    if (!m_ended && (id == kOk || id == kCancel))
        end(id);
}

int GtkTemplateDialog::runModal(std::function<void(int)> onCommand) {
    m_onCommand = std::move(onCommand);
    m_ended = false;
    gtk_widget_show(m_window);
    m_loop = g_main_loop_new(nullptr, FALSE);
    if (!m_ended)
        g_main_loop_run(m_loop);
    g_main_loop_unref(m_loop);
    m_loop = nullptr;
    gtk_widget_hide(m_window);
    m_onCommand = nullptr;
    return m_result;
}

void GtkTemplateDialog::end(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop)
        g_main_loop_quit(m_loop);
}

std::unique_ptr<TemplateDialog> GtkTemplateDialogs::create(const DialogTemplate& dialog, WindowId owner) {
    return std::make_unique<GtkTemplateDialog>(dialog, m_findWindow ? m_findWindow(owner) : nullptr);
}

} // namespace tolva::platform
