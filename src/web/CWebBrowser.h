#pragma once

#include "platform/BrowserControl.h"
#include "platform/Result.h"

#include <memory>
#include <optional>
#include <string>

namespace tolva {

// What the program reads from a control's current document.
struct PageDocument {
    // Tag name of the focused element, upper case; empty when nothing has the focus.
    std::string activeElementTag;
};

// The command numbers ExecWB understands (the control's standard command table).
namespace BrowserCommandId {
constexpr int SaveAs = 4;
constexpr int Print = 6;
constexpr int Cut = 11;
constexpr int Copy = 12;
constexpr int Paste = 13;
constexpr int SelectAll = 17;
constexpr int Zoom = 19;
} // namespace BrowserCommandId

// ExecWB's execution options.
namespace ExecOption {
constexpr int Default = 0;
constexpr int PromptUser = 1;
constexpr int DontPromptUser = 2;
} // namespace ExecOption

// The wrapper through which the program makes and drives one browser control.
// Every call is synchronous on the UI thread; before Create succeeds the calls
// do nothing and the reads answer empty.
class CWebBrowser {
public:
    CWebBrowser() = default;
    CWebBrowser(const CWebBrowser&) = delete;
    CWebBrowser& operator=(const CWebBrowser&) = delete;

    // Makes the control inside `host` at `rect`, delivering its events to
    // `events`. `related`: the control whose page asked for this one. False on failure.
    bool Create(platform::BrowserFactory& factory, platform::ChildWindow& host, const Rect& rect,
                int controlId, platform::BrowserEvents& events, CWebBrowser* related = nullptr);
    bool created() const { return m_control != nullptr; }
    void Destroy() { m_control.reset(); }
    int controlId() const { return m_controlId; }

    void GoBack();
    void GoForward();
    void Navigate(const std::string& url);
    void Refresh();
    void Stop();
    // The control itself: what a new-window handler hands back so the page opens there.
    platform::BrowserControl* Application() const { return m_control.get(); }
    // Null (nullopt) while no document is loaded.
    std::optional<PageDocument> Document() const;
    void SetLeft(int left);
    void SetTop(int top);
    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);
    std::string LocationName() const;
    std::string LocationURL() const;
    int ToolBar() const;
    bool MenuBar() const;
    bool FullScreen() const;
    // The window placement a page asked for with its new window (0: not asked).
    Rect RequestedGeometry() const;
    // Scripts of the program's own in the page's world: one run at the start
    // of every document, and one kept under a name and replaced (and run in
    // the current page when `runNow`).
    void AddUserScript(const std::string& source);
    void SetDocumentScript(const std::string& name, const std::string& source, bool runNow);
    // `flags` are accepted and have no effect here. Posting form data is not
    // supported: a navigation carrying any is refused with an error.
    Status Navigate2(const std::string& url, int flags = 0, const std::string& targetFrame = {},
                     const std::string& postData = {}, const std::string& headers = {});
    // Runs command `commandId` (BrowserCommandId); `in` is the zoom level to
    // set, `out` receives the zoom level. Unknown commands are an error.
    Status ExecWB(int commandId, int option, std::optional<int> in = std::nullopt, int* out = nullptr);
    void RegisterAsDropTarget(bool accept);
    // The control's own command group: find on the page (the next or the
    // previous match of `text`; an empty text ends the find) and view source.
    void Find(const std::string& text, bool forward);
    void EndFind();
    void ViewSource();

    bool hasFocus() const;

private:
    void place(const Rect& bounds);

    std::unique_ptr<platform::BrowserControl> m_control;
    int m_controlId = 0;
};

} // namespace tolva
