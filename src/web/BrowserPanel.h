#pragma once

#include "platform/BrowserControl.h"
#include "platform/MessageBox.h"
#include "web/CWebBrowser.h"
#include "web/site.h"

#include <memory>

namespace tolva {

class PanelOwner;

// A child window of the main frame that owns one browser control, sizes it and
// passes the control's events on to the frame. It paints nothing: the page
// covers it.
class BrowserPanel : public platform::BrowserEvents {
public:
    // `extraWidth`/`extraHeight`: how much larger than the panel the control is
    // made; the panel clips the rest (with 20 the scroll bars fall outside).
    // The insets say how far the control's left and top edges lie outside the panel.
    BrowserPanel(int controlId, int leftInset, int topInset, int extraWidth, int extraHeight,
                 PanelOwner& owner, ExternalObject* external = nullptr);
    ~BrowserPanel() override;
    BrowserPanel(const BrowserPanel&) = delete;
    BrowserPanel& operator=(const BrowserPanel&) = delete;

    // Makes the panel's window inside `parent` and its control. On failure it
    // says "Unable to create", leaves no window behind and returns false; the
    // frame carries on without the panel.
    // `opener`: the control whose page asked for this one (a new window's view).
    bool Create(platform::BrowserFactory& factory, platform::Window& parent, platform::MessageBox& messageBox,
                bool visible, CWebBrowser* opener = nullptr);
    bool created() const { return m_host != nullptr; }
    void Destroy();

    // The panel's rectangle in the frame's client coordinates; the control
    // follows every size change.
    void setBounds(const Rect& bounds);
    const Rect& bounds() const { return m_bounds; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    int controlId() const { return m_controlId; }
    CWebBrowser& browser() { return m_browser; }
    const CWebBrowser& browser() const { return m_browser; }

    // The control's events, passed on to the frame's receiver for this panel.
    void BeforeNavigate2(const platform::NavigationRequest& request, bool& cancel) override;
    platform::BrowserControl* NewWindow2(const platform::NewWindowRequest& request, bool& cancel) override;
    void NavigateComplete2(const std::string& url, bool topLevel) override;
    void DocumentComplete(const std::string& url, bool topLevel) override;
    void StatusTextChange(const std::string& text) override;
    void ProgressChange(int progress, int maximum) override;
    void CommandStateChange(platform::BrowserCommandState command, bool enable) override;
    void TitleChange(const std::string& title) override;
    void DownloadBegin() override;
    void DownloadComplete() override;
    void FindResult(unsigned matches) override;
    std::string ProblemPage(const platform::PageProblem& problem) override;
    void SecurityChange(platform::PageSecurity security) override;
    void ReadyToShow() override;
    void UserGesture() override;

    // Host hooks, answered here.
    bool ShowContextMenu(Point screen) override;
    void WindowChangeRequested(const platform::WindowChangeRequest& request) override;
    void WindowClosing() override;
    void ExternalCall(const std::string& message) override;

private:
    // A page in the content panel moved its window: the main frame moves so
    // that the panel lands where the page asked; the page itself never moves
    // inside its panel.
    void movePageWindow(Point requested);
    Rect controlBounds() const;

    int m_controlId;
    int m_leftInset;
    int m_topInset;
    int m_extraWidth;
    int m_extraHeight;
    PanelOwner& m_owner;
    site m_site;
    std::unique_ptr<platform::ChildWindow> m_host;
    platform::Window* m_parent = nullptr;
    CWebBrowser m_browser;
    Rect m_bounds;
    bool m_visible = false;
    bool m_closePosted = false;
};

} // namespace tolva
