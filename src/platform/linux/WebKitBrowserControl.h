#pragma once

#include "platform/BrowserControl.h"
#include "platform/linux/CairoHandles.h"
#include "platform/linux/WebKitProblemPages.h"

#include <map>
#include <memory>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkTargetList GtkTargetList;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitUserScript WebKitUserScript;

namespace tolva::platform {

class WebKitBrowserFactory;

// A WebKitWebView inside a host window (a GtkLayout that clips it). Every
// signal of the view is connected in one place, each handler named after its
// signal, and turned into the BrowserEvents the program knows.
class WebKitBrowserControl : public BrowserControl {
public:
    // Takes a new, not yet placed view and its user content manager; puts the view into `host`.
    WebKitBrowserControl(WebKitBrowserFactory& factory, WebKitWebView* view,
                         WebKitUserContentManager* scripts, GtkWidget* host);
    ~WebKitBrowserControl() override;
    WebKitBrowserControl(const WebKitBrowserControl&) = delete;
    WebKitBrowserControl& operator=(const WebKitBrowserControl&) = delete;

    void setEvents(BrowserEvents* events) override { m_events = events; }
    void navigate(const std::string& url, const std::string& targetFrame,
                  const std::string& headers) override;
    void goBack() override;
    void goForward() override;
    void reload() override;
    void stop() override;
    std::string title() const override;
    std::string url() const override;
    bool hasDocument() const override { return m_hasDocument; }
    std::string activeElementTag() const override { return m_activeTag; }
    bool hasFocus() const override;
    bool toolBarVisible() const override;
    bool menuBarVisible() const override;
    bool fullScreen() const override;
    Rect requestedGeometry() const override;
    Rect bounds() const override { return m_bounds; }
    void setBounds(const Rect& bounds) override;
    int exec(BrowserCommand command, bool prompt, std::optional<int> value) override;
    void setDropTarget(bool accept) override;
    void addUserScript(const std::string& source) override;
    void setDocumentScript(const std::string& name, const std::string& source, bool runNow) override;
    void find(const std::string& text, bool forward) override;
    void endFind() override;
    void viewSource() override;

    WebKitWebView* view() const { return m_view.get(); }

private:
    struct Signals;
    void connectSignals();
    void runScript(const std::string& source);
    // Tells the program's script world of the current document which view it is in.
    void tagPage();
    // The view's address, with the markup address put back for pages shown from "about:" text.
    std::string currentUrl() const;
    GtkWidget* widget() const;
    // Asks where to save the page and saves it there: markup as a web archive, anything else as
    // the data the server sent.
    void saveAs(GtkWindow* parent);

    WebKitBrowserFactory& m_factory;
    GObjectPtr<WebKitWebView> m_view;
    GObjectPtr<WebKitUserContentManager> m_scripts;
    // The host window is held as long as the view may be inside it.
    GObjectPtr<GtkWidget> m_host;
    BrowserEvents* m_events = nullptr;
    Rect m_bounds;
    bool m_hasDocument = false;
    bool m_dropTarget = true;
    // The drop targets WebKit set up, put back when drops are accepted again.
    GtkTargetList* m_dropTargets = nullptr;
    std::string m_activeTag;
    // The features of the page's last window.open, until its window is asked for.
    std::string m_openFeatures;
    // The scripts kept by name (setDocumentScript), each holding a reference.
    std::map<std::string, WebKitUserScript*> m_documentScripts;
    // The text the find controller searches for now.
    std::string m_findText;
    // The "about:" address whose markup the view shows as about:blank; empty otherwise.
    std::string m_aboutUrl;
    // Failed loads, certificate problems and ended web processes: pages of our own.
    std::unique_ptr<WebKitProblemPages> m_problemPages;
};

} // namespace tolva::platform
