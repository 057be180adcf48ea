/*
 * Creates the Linux platform object and maps window ids to their GTK windows. start does
 * process-wide set-up in a fixed order: libcurl, the sandbox probe, then GTK. The message box,
 * notices and dialogs each get a lookup that turns a WindowId into the GtkWindow to place them
 * over.
 */
#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/GtkTopWindow.h"

#include <curl/curl.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tolva::platform {

Result<std::unique_ptr<LinuxPlatform>> LinuxPlatform::start(int& argc, char**& argv) {
    // Before any thread: libcurl's global state is not safe to set up later.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    WebKitBrowserFactory::probeSandbox();
    if (!gtk_init_check(&argc, &argv))
        return Error{"There is no display to show the browser on (is DISPLAY set?)."};
    return std::unique_ptr<LinuxPlatform>(new LinuxPlatform());
}

// Members start in declaration order, so m_browsers exists before m_cookies asks it for the cookie
// file.
LinuxPlatform::LinuxPlatform()
    : m_messageBox([this](WindowId id) { return findWindow(id); }),
      m_registry(RegFileRegistry::defaultPath()), m_cookies(m_browsers.cookieFile()),
      m_notices([this](WindowId id) { return findWindow(id); }),
      m_dialogs([this](WindowId id) { return findWindow(id); }) {}

LinuxPlatform::~LinuxPlatform() = default;

std::unique_ptr<Window> LinuxPlatform::createTopWindow() {
    return std::make_unique<GtkTopWindow>();
}

void LinuxPlatform::setWindowClass(const std::string& name) {
    g_set_prgname(name.c_str());
    gdk_set_program_class(name.c_str());
}

// Only registered GtkTopWindow windows give a GTK window; an unknown id or any other kind of
// window gives nullptr.
GtkWindow* LinuxPlatform::findWindow(WindowId id) const {
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return nullptr;
    auto* top = dynamic_cast<GtkTopWindow*>(it->second);
    return top ? GTK_WINDOW(top->widget()) : nullptr;
}

std::string LinuxPlatform::engineBuild() {
    // Minor and micro take two digits each, so 2.42.1 becomes "24201".
    char build[32];
    std::snprintf(build, sizeof build, "%u%02u%02u", webkit_get_major_version(), webkit_get_minor_version(),
                  webkit_get_micro_version());
    return build;
}

} // namespace tolva::platform
