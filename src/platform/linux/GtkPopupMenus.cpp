/*
 * Shows a popup menu for a list of MenuEntry records and waits for it to close. track builds a new
 * GtkMenu whose items share one Tracking record: activating an item stores its command id, a
 * button press sets pressed, and deactivation queues the end of a nested main loop. Once the loop
 * ends, track reads the choice, whether a click closed the menu and where the pointer is, then
 * disconnects and destroys the menu. gtkMenuLabel turns a package's menu text into a GTK mnemonic
 * label.
 */
#include "platform/linux/GtkPopupMenus.h"

#include "platform/linux/GtkTopWindow.h"

#include <gtk/gtk.h>

namespace tolva::platform {

namespace {

// Lives on track's stack, and the menu's handlers point at it. They are disconnected and the menu
// destroyed before track returns.
struct Tracking {
    GMainLoop* loop = nullptr;
    std::optional<uint32_t> chosen;
    // A pointer button went down while the menu was open (a click outside it closes it).
    bool pressed = false;
};

gboolean menuButtonPressed(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<Tracking*>(data)->pressed = true;
    // Returning FALSE lets the menu go on handling the press, including closing when the click is
    // outside it.
    return FALSE;
}

constexpr const char* kCommandKey = "tolva-command";

void itemActivated(GtkMenuItem* item, gpointer data) {
    auto* tracking = static_cast<Tracking*>(data);
    // The command id is stored on the item as pointer-sized object data; buildMenu puts it there.
    tracking->chosen =
        static_cast<uint32_t>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kCommandKey)));
}

void menuDeactivated(GtkMenuShell*, gpointer data) {
    // The chosen item is activated after the menu has gone; leave the loop
    // only once that has happened.
    g_idle_add(
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        static_cast<Tracking*>(data)->loop);
}

GtkWidget* buildMenu(const std::vector<MenuEntry>& entries, Tracking& tracking) {
    GtkWidget* menu = gtk_menu_new();
    for (const MenuEntry& entry : entries) {
        GtkWidget* item = nullptr;
        if (entry.separator) {
            item = gtk_separator_menu_item_new();
        } else if (entry.checked && !entry.popup) {
            item = gtk_check_menu_item_new_with_mnemonic(gtkMenuLabel(entry.text).c_str());
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
        } else {
            item = gtk_menu_item_new_with_mnemonic(gtkMenuLabel(entry.text).c_str());
        }
        if (entry.popup) {
            // Submenu items share the same Tracking record, so a choice at any depth ends up in
            // tracking.chosen.
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), buildMenu(entry.children, tracking));
        } else if (!entry.separator) {
            // Separators and submenu headers carry no command and connect no handler.
            g_object_set_data(G_OBJECT(item), kCommandKey, GUINT_TO_POINTER(entry.id));
            g_signal_connect(item, "activate", G_CALLBACK(itemActivated), &tracking);
        }
        // Grayed entries stay visible but cannot be chosen.
        gtk_widget_set_sensitive(item, !entry.grayed);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    return menu;
}

} // namespace

std::string gtkMenuLabel(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Example: "&Open\tCtrl+O" becomes "_Open", and "A&&B_C" becomes "A&B__C".
        if (c == '\t')
            break;
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                label += '&';
                ++i;
            } else {
                label += '_';
            }
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

namespace {
constexpr int kPopupAttempts = 10;
constexpr gint64 kPopupRetryMicroseconds = 50000;
} // namespace

MenuOutcome GtkPopupMenus::track(Window& owner, const std::vector<MenuEntry>& entries, Point screen) {
    MenuOutcome outcome;
    outcome.pointer = screen;
    // Only a GTK top window can anchor the menu. Any other owner, or an empty entry list, returns
    // no command, with the pointer left at screen.
    auto* top = dynamic_cast<GtkTopWindow*>(&owner);
    if (!top || entries.empty())
        return outcome;
    GdkWindow* window = gtk_widget_get_window(top->widget());
    if (!window)
        return outcome;

    Tracking tracking;
    tracking.loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* menu = buildMenu(entries, tracking);
    gtk_menu_attach_to_widget(GTK_MENU(menu), top->widget(), nullptr);
    g_signal_connect(menu, "deactivate", G_CALLBACK(menuDeactivated), &tracking);
    g_signal_connect(menu, "button-press-event", G_CALLBACK(menuButtonPressed), &tracking);

    Rect frame = owner.frameRect();
    // A 1x1 anchor, placed by subtracting the frame's top-left from the screen point. A point at
    // (500,300) with the frame at (400,200) gives (100,100).
    GdkRectangle anchor{screen.x - frame.left, screen.y - frame.top, 1, 1};
    // The menu opens from a posted message, after the click that asked for it:
    // its pointer and keyboard grab can fail while that click's own grab is
    // still being let go. It is tried again for a moment before giving up.
    for (int attempt = 0; attempt < kPopupAttempts; ++attempt) {
        gtk_menu_popup_at_rect(GTK_MENU(menu), window, &anchor, GDK_GRAVITY_NORTH_WEST,
                               GDK_GRAVITY_NORTH_WEST, top->lastButtonPress());
        // When the popup fails the menu stays hidden, and that is what sends the loop round for
        // another try.
        if (gtk_widget_get_visible(menu))
            break;
        // Each try waits 50 ms, handling pending events and sleeping 5 ms when none are ready. All
        // ten tries take about half a second before the code gives up.
        const gint64 until = g_get_monotonic_time() + kPopupRetryMicroseconds;
        while (g_get_monotonic_time() < until) {
            if (!g_main_context_iteration(nullptr, FALSE))
                g_usleep(5000);
        }
    }
    // If every try failed, no loop runs and the outcome carries no command.
    if (gtk_widget_get_visible(menu))
        g_main_loop_run(tracking.loop);
    outcome.command = tracking.chosen;
    // The menu counts as closed by a click only when no item was chosen and a button press was
    // seen; Escape sets neither.
    outcome.closedByClick = !tracking.chosen && tracking.pressed;

    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) {
        int x = 0;
        int y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        // The pointer is read after the menu has closed. With no seat or pointer device, the
        // outcome keeps the screen point.
        outcome.pointer = {x, y};
    }
    // tracking and its loop end with this call, so the menu's handlers are removed before it is
    // destroyed.
    g_signal_handlers_disconnect_by_data(menu, &tracking);
    gtk_widget_destroy(menu);
    g_main_loop_unref(tracking.loop);
    return outcome;
}

} // namespace tolva::platform
