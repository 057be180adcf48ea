#pragma once

#include "platform/Result.h"
#include "platform/linux/CairoCanvas.h"
#include "platform/linux/CurlInternet.h"
#include "platform/linux/GlibUiLoop.h"
#include "platform/linux/GtkCredentialsDialog.h"
#include "platform/linux/GtkMessageBox.h"
#include "platform/linux/GtkRequestProgressNotice.h"
#include "platform/linux/GtkTemplateDialog.h"
#include "platform/linux/MspackLzExpand.h"
#include "platform/linux/RegFileRegistry.h"
#include "platform/linux/SqliteCookieQuery.h"
#include "platform/linux/WebKitBrowserFactory.h"
#include "platform/linux/X11Desktop.h"

#include <map>
#include <memory>
#include <string>

namespace tolva::platform {

// Every platform service of the program on Linux, made once on the UI thread
// at the very start (before any other thread exists: libcurl's global set-up
// must come first) and kept for the whole run.
class LinuxPlatform {
public:
    // Fails when there is no display to show windows on.
    static Result<std::unique_ptr<LinuxPlatform>> start(int& argc, char**& argv);
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    GlibUiLoop& uiLoop() { return m_uiLoop; }
    GtkMessageBox& messageBox() { return m_messageBox; }
    X11Desktop& desktop() { return m_desktop; }
    CurlInternet& internet() { return m_internet; }
    RegFileRegistry& registry() { return m_registry; }
    WebKitBrowserFactory& browsers() { return m_browsers; }
    SqliteCookieQuery& cookies() { return m_cookies; }
    CairoGraphics& graphics() { return m_graphics; }
    MspackLzExpand& lz() { return m_lz; }
    GtkCredentialsDialog& credentialsDialog() { return m_credentials; }
    GtkRequestProgressNotices& progressNotices() { return m_notices; }
    GtkTemplateDialogs& dialogs() { return m_dialogs; }

    std::unique_ptr<Window> createTopWindow();
    // The window class (X11 WM_CLASS) of the windows made from now on.
    static void setWindowClass(const std::string& name);
    // Dialogs and notices of a window are placed over it once it is known here.
    void registerWindow(WindowId id, Window& window) { m_windows[id] = &window; }
    void forgetWindow(WindowId id) { m_windows.erase(id); }

    // The browser engine's version as one number: 2.50.6 is 25006.
    static std::string engineBuild();

private:
    LinuxPlatform();
    GtkWindow* findWindow(WindowId id) const;

    GlibUiLoop m_uiLoop;
    GtkMessageBox m_messageBox;
    X11Desktop m_desktop;
    CurlInternet m_internet;
    RegFileRegistry m_registry;
    WebKitBrowserFactory m_browsers;
    SqliteCookieQuery m_cookies;
    CairoGraphics m_graphics;
    MspackLzExpand m_lz;
    GtkCredentialsDialog m_credentials;
    GtkRequestProgressNotices m_notices;
    GtkTemplateDialogs m_dialogs;
    std::map<WindowId, Window*> m_windows;
};

} // namespace tolva::platform
