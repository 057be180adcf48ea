#include "platform/linux/GtkClipboard.h"

#include <gtk/gtk.h>

namespace tolva::platform {

std::optional<std::string> GtkTextClipboard::text() {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!text)
        return std::nullopt;
    std::string out = text;
    g_free(text);
    return out;
}

void GtkTextClipboard::setText(std::string_view text) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    // Keeps the text available after the program ends, where a clipboard manager runs.
    gtk_clipboard_store(clipboard);
}

} // namespace tolva::platform
