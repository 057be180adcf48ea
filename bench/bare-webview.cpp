// bare-webview: the smallest WebKitGTK browser, one view in one window, the
// yardstick panels.sh measures the panel program against.
//
//   bare-webview [--sandbox] URL
#include <webkit2/webkit2.h>

#include <cstring>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    bool sandbox = argc > 2 && std::strcmp(argv[1], "--sandbox") == 0;
    const char* url = argv[argc - 1];
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_sandbox_enabled(context, sandbox);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 660);
    GtkWidget* view = webkit_web_view_new_with_context(context);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
    gtk_main();
    return 0;
}
