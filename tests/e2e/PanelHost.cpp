// A bare window hosting the main frame's five browser panels on the real
// WebKitGTK control, for the end-to-end tests and the panel benchmark. It prints
// what reaches the frame, one line per event, and exits when its window closes.
//
//   tolva-panel-host [--no-sandbox] [--data DIR] CONTENT_URL [SIDE_URL BILLBOARD_URL TICKER_URL]
//
// The side, billboard and ticker panels are navigated once the content panel's
// first page has completed, as the main frame does.
#include "ids/Messages.h"
#include "platform/linux/GlibUiLoop.h"
#include "platform/linux/GtkMessageBox.h"
#include "platform/linux/GtkTopWindow.h"
#include "platform/linux/WebKitBrowserFactory.h"
#include "web/BrowserPanel.h"
#include "web/ContextMenuArea.h"
#include "web/MainFramePanels.h"
#include "web/PanelOwner.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tolva;

namespace {

//   (0,0) frame 1000 x 660, borders 10 left and 30 top
//   +--------------------------------------------------------------+
//   | content 100        | side 101   | billboard 102 (780..990)   |
//   | (10,30)-(560,630)  | (570..770) |  30..330                   |
//   |                    |            | ticker 106  340..630       |
//   +--------------------------------------------------------------+
// The hidden panel 104 exists without being shown.
struct Placement {
    // Control id of a panel in kMainFramePanels.
    int id;
    Rect bounds;
};
// Bounds are frame-relative; Host applies each to the panel with the same id, and contextMenuArea
// shifts them to screen coordinates.
constexpr Placement kPlacements[] = {
    {kContentPanelId, {10, 30, 560, 630}},    {kSidePanelId, {570, 30, 770, 630}},
    {kBillboardPanelId, {780, 30, 990, 330}}, {kTickerPanelId, {780, 340, 990, 630}},
    {kHiddenPanelId, {0, 0, 10, 10}},
};

// Flushes each line so that a test reading the pipe sees each event as it arrives.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Declared ahead because PanelLog::DocumentComplete calls Host::firstPageDone, which is defined
// after PanelLog.
class Host;

// Prints one panel's events.
class PanelLog : public platform::BrowserEvents {
public:
    PanelLog(Host& host, int id) : m_host(host), m_id(id) {}
    void DocumentComplete(const std::string& url, bool) override;
    void TitleChange(const std::string& title) override {
        say("TitleChange " + std::to_string(m_id) + " " + title);
    }
    // Sets cancel and returns no control for every new-window request, and prints nothing for it.
    platform::BrowserControl* NewWindow2(const platform::NewWindowRequest&, bool& cancel) override {
        cancel = true;
        return nullptr;
    }

private:
    Host& m_host;
    int m_id;
};

class Host : public PanelOwner, public platform::MessageReceiver, public platform::WindowHandler {
public:
    Host(platform::WebKitBrowserOptions options, std::vector<std::string> urls)
        : m_factory(std::move(options)), m_urls(std::move(urls)) {
        // Attaching first gives the id that windowId() reports to panels; messages for this id,
        // kCloseWindow among them, reach onMessage.
        m_id = m_loop.attach(*this);
        m_window.setHandler(this);
        m_window.setTitle("tolva-panel-host");
        m_window.setFrameRect({200, 150, 1200, 810});
        for (const PanelSpec& spec : kMainFramePanels) {
            // Every spec gets its log first, even one whose panel fails to create, because
            // panelEvents looks logs up with at(), which throws for a missing id.
            m_logs.emplace(spec.controlId, std::make_unique<PanelLog>(*this, spec.controlId));
            auto panel = std::make_unique<BrowserPanel>(spec.controlId, 0, 0, spec.extraWidth,
                                                        spec.extraHeight, *this);
            // The hidden panel is created like the rest but is not made visible.
            bool visible = spec.controlId != kHiddenPanelId;
            // A panel that fails to create is left out of m_panels.
            if (!panel->Create(m_factory, m_window, m_messageBox, visible))
                continue;
            for (const Placement& p : kPlacements)
                if (p.id == spec.controlId)
                    panel->setBounds(p.bounds);
            m_panels[spec.controlId] = std::move(panel);
        }
        m_window.show();
        // Only the content panel navigates now; the other panels wait for its first
        // DocumentComplete.
        m_panels[kContentPanelId]->browser().Navigate(m_urls.at(0));
    }
    ~Host() override { m_loop.detach(m_id); }

    void run() { m_loop.run(); }

    // Runs on every content DocumentComplete, but m_started makes the navigation happen once; with
    // 2 URLs only the side panel navigates, with 4 the side, billboard and ticker get URLs 1 to 3,
    // and any extra URLs are ignored.
    void firstPageDone() {
        if (m_started)
            return;
        m_started = true;
        const int ids[] = {kSidePanelId, kBillboardPanelId, kTickerPanelId};
        for (size_t i = 0; i < 3 && i + 1 < m_urls.size(); ++i)
            m_panels[ids[i]]->browser().Navigate(m_urls[i + 1]);
    }

    platform::BrowserEvents& panelEvents(int controlId) override { return *m_logs.at(controlId); }
    platform::Window& window() override { return m_window; }
    platform::WindowId windowId() const override { return m_id; }
    platform::UiLoop& uiLoop() override { return m_loop; }
    bool isClosing() const override { return m_closing; }
    // Matches the 10 px left and 30 px top borders in the layout sketch.
    Point contentAreaOffset() const override { return {10, 30}; }
    // Shifts frame-relative bounds by the window's origin; with the window at (200,150), content
    // (10,30)-(560,630) becomes (210,180)-(760,780). The billboard is always enabled, and the area
    // found is printed before it is returned.
    int contextMenuArea(Point screen) const override {
        Rect frame = m_window.frameRect();
        auto screenRect = [&](int id) {
            return offsetBy(m_panels.at(id)->bounds(), frame.left, frame.top);
        };
        ContextMenuAreas areas;
        areas.content = screenRect(kContentPanelId);
        areas.side = screenRect(kSidePanelId);
        areas.billboard = screenRect(kBillboardPanelId);
        areas.billboardEnabled = true;
        int area = ContextMenuArea(screen, areas);
        say("ContextMenu area " + std::to_string(area));
        return area;
    }

    // Only kCloseWindow is handled: it prints Close, sets m_closing so that isClosing reports the
    // closing, hides the window and quits the loop 700 ms later.
    void onMessage(platform::Message& message) override {
        if (message.id != kCloseWindow)
            return;
        say("Close");
        m_closing = true;
        m_window.hide();
        // Later requests would show up as a second "Close" before the loop ends.
        g_timeout_add(
            700,
            [](gpointer data) {
                static_cast<Host*>(data)->m_loop.quit();
                return G_SOURCE_REMOVE;
            },
            this);
    }
    void onPaint(platform::Canvas&, const Rect&) override {}
    // A close request from the window quits the loop at once, without printing Close.
    bool onCloseRequest() override {
        m_loop.quit();
        return true;
    }

private:
    // Declared first, so it is built before and destroyed after the factory, window and panels;
    // the destructor's detach runs before any member is destroyed.
    platform::GlibUiLoop m_loop;
    platform::WebKitBrowserFactory m_factory;
    platform::GtkTopWindow m_window;
    platform::GtkMessageBox m_messageBox;
    platform::WindowId m_id = platform::kNoWindow;
    std::vector<std::string> m_urls;
    std::map<int, std::unique_ptr<PanelLog>> m_logs;
    std::map<int, std::unique_ptr<BrowserPanel>> m_panels;
    bool m_started = false;
    bool m_closing = false;
};

// Every panel's completion is printed, but only the content panel's completion starts the other
// panels.
void PanelLog::DocumentComplete(const std::string& url, bool) {
    say("DocumentComplete " + std::to_string(m_id) + " " + url);
    if (m_id == kContentPanelId)
        m_host.firstPageDone();
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    platform::WebKitBrowserOptions options;
    std::vector<std::string> urls;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-sandbox") == 0)
            options.sandbox = false;
        else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            options.dataDirectory = options.cacheDirectory = argv[++i];
        else
            urls.emplace_back(argv[i]);
    }
    // The first URL goes to the content panel; the side, billboard and ticker URLs are optional.
    if (urls.empty()) {
        std::fprintf(
            stderr,
            "usage: tolva-panel-host [--no-sandbox] [--data DIR] CONTENT_URL [SIDE BILLBOARD TICKER]\n");
        return 2;
    }
    Host host(options, urls);
    host.run();
    return 0;
}
