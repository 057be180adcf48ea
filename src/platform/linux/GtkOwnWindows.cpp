/*
 * Works with this process's GTK top-level windows. waitForVisibleWindow blocks in a nested main
 * loop until one visible top-level window is destroyed or hidden. isOwn tells whether an X11
 * window id belongs to one of those windows.
 */
#include "platform/linux/GtkOwnWindows.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace tolva::platform {
namespace {

void windowGone(GtkWidget*, gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

} // namespace

bool GtkOwnWindows::waitForVisibleWindow() {
    GtkWidget* visible = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        // Menus and tooltips are windows of their own; only real windows keep the program.
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
            gtk_widget_get_visible(GTK_WIDGET(window))) {
            visible = GTK_WIDGET(window);
            break;
        }
    }
    g_list_free(toplevels);
    // With no visible top-level window there is nothing to wait for, and the call returns at once.
    if (!visible)
        return false;
    // The extra reference keeps the widget valid for the disconnect below, even after it has been
    // destroyed.
    g_object_ref(visible);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(visible, "destroy", G_CALLBACK(windowGone), loop);
    g_signal_connect(visible, "hide", G_CALLBACK(windowGone), loop);
    // Only the first visible window found is watched; the loop ends when that window goes,
    // whatever happens to the others.
    g_main_loop_run(loop);
    // Safe whether or not destruction already took the handlers away.
    g_signal_handlers_disconnect_by_data(visible, loop);
    g_main_loop_unref(loop);
    g_object_unref(visible);
    return true;
}

bool GtkOwnWindows::isOwn(uint64_t window) {
    bool own = false;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item && !own; item = item->next) {
        GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(item->data));
        // A window not yet realized has no surface, and a surface on a display other than X11
        // never matches.
        own = surface && GDK_IS_X11_WINDOW(surface) && gdk_x11_window_get_xid(surface) == window;
    }
    g_list_free(toplevels);
    return own;
}

} // namespace tolva::platform
