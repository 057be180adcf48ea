#pragma once

#include "platform/Geometry.h"
#include "platform/PageProblem.h"
#include "platform/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace tolva::platform {

class BrowserControl;
class PageSource;

// Page scripts of the program's own hand a message to the program by
// dispatching a CustomEvent of this type on the document whose detail is the
// channel's name, 0x1D and the text; "external" is window.external's channel.
inline constexpr const char* kPageMessageEvent = "tolva-message";

// One navigation the control is about to start, for the host to allow or cancel.
struct NavigationRequest {
    std::string url;
    // The frame the page aimed the navigation at (a link's target); empty for the page itself.
    std::string targetFrame;
    std::string headers;
    // True when the page's own top-level document navigates, false for a frame inside it.
    bool topLevel = true;
};

// What a page asked for when it wanted a new window.
struct NewWindowRequest {
    std::string url;
    bool userGesture = false;
    // The window features the page's window.open named ("width=400,toolbar=no"); empty for a link.
    std::string features;
};

// A page's request to move or size the window it lives in (window.moveTo and friends).
struct WindowChangeRequest {
    enum class Kind { MoveTo, MoveBy, ResizeTo, ResizeBy };
    Kind kind = Kind::MoveTo;
    int x = 0; // left, width or the change of either
    int y = 0; // top, height or the change of either
    bool operator==(const WindowChangeRequest&) const = default;
};

// The commands of the control's command table that the program uses.
enum class BrowserCommand { SaveAs, Print, Cut, Copy, Paste, SelectAll, TextZoom };

// The notices CommandStateChange carries.
enum class BrowserCommandState { Forward = 1, Back = 2 };

// The control's events, delivered synchronously on the UI thread. Every
// handler has a do-nothing default: a sink overrides the ones it subscribes to.
class BrowserEvents {
public:
    virtual ~BrowserEvents() = default;

    // Setting cancel stops the navigation before anything is fetched.
    virtual void BeforeNavigate2(const NavigationRequest&, bool& /*cancel*/) {}
    // The page wants a new window. The handler cancels it, or returns a control
    // made with BrowserFactory::createControl(..., related = the requesting
    // control) in which the page then opens. Returning null without cancelling
    // also refuses the window.
    virtual BrowserControl* NewWindow2(const NewWindowRequest&, bool& /*cancel*/) { return nullptr; }
    virtual void NavigateComplete2(const std::string& /*url*/, bool /*topLevel*/) {}
    virtual void DocumentComplete(const std::string& /*url*/, bool /*topLevel*/) {}
    virtual void StatusTextChange(const std::string&) {}
    // progress of maximum; both 0 (or progress -1) when loading has ended.
    virtual void ProgressChange(int /*progress*/, int /*maximum*/) {}
    virtual void CommandStateChange(BrowserCommandState, bool /*enable*/) {}
    virtual void TitleChange(const std::string&) {}
    virtual void DownloadBegin() {}
    virtual void DownloadComplete() {}
    // A page could not be shown. The answer is the markup of a page of the
    // program's own shown in its place, under the failed address; empty: the
    // control shows nothing of its own.
    virtual std::string ProblemPage(const PageProblem&) { return {}; }
    // The top-level page committed; says whether it is a problem page or came
    // over a certificate the user accepted despite its problems.
    virtual void SecurityChange(PageSecurity) {}

    // Host hooks. The pointer asks for a context menu at a screen point; true
    // means the host handled it and the control shows no menu of its own.
    virtual bool ShowContextMenu(Point /*screen*/) { return false; }
    virtual void WindowChangeRequested(const WindowChangeRequest&) {}
    // The page called window.close.
    virtual void WindowClosing() {}
    // A page script handed a message to window.external's channel (text as the page sent it).
    virtual void ExternalCall(const std::string& /*message*/) {}
    // The text of the last find was counted: `matches` times in the page (0: not found).
    virtual void FindResult(unsigned /*matches*/) {}
    // A control made for a page's new window knows how the page wants the
    // window to look (window features and geometry): it may be shown now.
    virtual void ReadyToShow() {}
    // The user pressed a mouse button on a link, picture, form field, button,
    // span or div of the page (seen where page scripts cannot forge it).
    virtual void UserGesture() {}
};

// One embedded browser control: the operations the program calls on it. UI thread only.
// Script errors in pages never show a dialog and never stop the page's scripts.
class BrowserControl {
public:
    virtual ~BrowserControl() = default;

    virtual void setEvents(BrowserEvents* events) = 0;

    // Loads an address. "about:" followed by markup shows that markup;
    // "javascript:" runs the rest as a script in the current page.
    virtual void navigate(const std::string& url, const std::string& targetFrame = {},
                          const std::string& headers = {}) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;

    // Title and address of the current page; empty before the first page.
    virtual std::string title() const = 0;
    virtual std::string url() const = 0;
    // False until a document has been loaded.
    virtual bool hasDocument() const = 0;
    // Tag name (upper case) of the current document's focused element; empty when none.
    virtual std::string activeElementTag() const = 0;
    virtual bool hasFocus() const = 0;

    // The window features the page asked for when it was opened.
    virtual bool toolBarVisible() const = 0;
    virtual bool menuBarVisible() const = 0;
    virtual bool fullScreen() const = 0;
    // Where the page asked its new window to be and how large its page area
    // (screen coordinates); 0 for what it did not ask for.
    virtual Rect requestedGeometry() const { return {}; }

    // Placement inside the parent window (the parent clips what lies outside it).
    virtual Rect bounds() const = 0;
    virtual void setBounds(const Rect& bounds) = 0;

    // Runs a command; `prompt` lets it ask the user first. TextZoom takes the
    // level 0 (smallest) to 4 (largest) in `value`, or reports the current one
    // when `value` is empty. The result is the command's answer (the zoom level)
    // or 0.
    virtual int exec(BrowserCommand command, bool prompt, std::optional<int> value) = 0;
    // Whether files dropped on the page open in it.
    virtual void setDropTarget(bool accept) = 0;
    // A script run at the start of every top-level document (the window.external bridge).
    virtual void addUserScript(const std::string& source) = 0;
    // A script run at the start of every top-level document under `name`,
    // replacing the one that had that name; with `runNow` it also runs in the
    // current page at once.
    virtual void setDocumentScript(const std::string& /*name*/, const std::string& /*source*/,
                                   bool /*runNow*/) {}

    // Finding text in the page: highlights every match of `text` (any letter
    // case, wrapping round) and selects the next one after the current, or
    // the one before it; the count arrives as FindResult. endFind removes the
    // highlights. Controls that cannot find do nothing.
    virtual void find(const std::string& /*text*/, bool /*forward*/) {}
    virtual void endFind() {}
    // Shows the current page's source in a window of its own.
    virtual void viewSource() {}
};

// Makes child windows and browser controls. One per process: every control it
// makes shares its engine process, cookies and storage.
class BrowserFactory {
public:
    virtual ~BrowserFactory() = default;

    // A child area of a top-level window that clips the control inside it.
    virtual std::unique_ptr<ChildWindow> createHostWindow() = 0;
    // A control inside `host` (a window from createHostWindow). `related` is the
    // control whose page asked for this one (a new window), or null. Null on failure.
    virtual std::unique_ptr<BrowserControl> createControl(ChildWindow& host, BrowserControl* related) = 0;
    // Where the pages of the program's cache scheme come from; null: every such
    // address fails to load. The source must stay alive until it is replaced.
    virtual void setPageSource(PageSource* source) = 0;
};

} // namespace tolva::platform
