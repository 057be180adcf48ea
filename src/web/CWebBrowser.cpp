/*
 * Wraps one platform browser control behind the calls the program uses. Create asks the factory
 * for the control, connects its events and places it. Every later call first checks that a control
 * exists; without one it does nothing, or answers empty, zero, false or an error. The geometry
 * setters read the control's current rectangle and change one edge or size. ExecWB maps the
 * program's command numbers to platform commands through a fixed table.
 */
#include "web/CWebBrowser.h"

#include <array>

namespace tolva {

namespace {

struct CommandEntry {
    int id;
    platform::BrowserCommand command;
};
// Zoom maps to the platform's text zoom; any id outside these seven rows is refused by ExecWB.
constexpr std::array<CommandEntry, 7> kCommands = {{
    {BrowserCommandId::SaveAs, platform::BrowserCommand::SaveAs},
    {BrowserCommandId::Print, platform::BrowserCommand::Print},
    {BrowserCommandId::Cut, platform::BrowserCommand::Cut},
    {BrowserCommandId::Copy, platform::BrowserCommand::Copy},
    {BrowserCommandId::Paste, platform::BrowserCommand::Paste},
    {BrowserCommandId::SelectAll, platform::BrowserCommand::SelectAll},
    {BrowserCommandId::Zoom, platform::BrowserCommand::TextZoom},
}};

} // namespace

bool CWebBrowser::Create(platform::BrowserFactory& factory, platform::ChildWindow& host, const Rect& rect,
                         int controlId, platform::BrowserEvents& events, CWebBrowser* related) {
    // When there is an opener, its control goes to the factory so the new control is made related
    // to it.
    m_control = factory.createControl(host, related ? related->Application() : nullptr);
    // On failure m_controlId keeps its previous value and no events are connected.
    if (!m_control)
        return false;
    m_controlId = controlId;
    m_control->setEvents(&events);
    m_control->setBounds(rect);
    return true;
}

void CWebBrowser::GoBack() {
    if (m_control)
        m_control->goBack();
}

void CWebBrowser::GoForward() {
    if (m_control)
        m_control->goForward();
}

void CWebBrowser::Navigate(const std::string& url) {
    if (m_control)
        m_control->navigate(url);
}

void CWebBrowser::Refresh() {
    if (m_control)
        m_control->reload();
}

void CWebBrowser::Stop() {
    if (m_control)
        m_control->stop();
}

std::optional<PageDocument> CWebBrowser::Document() const {
    if (!m_control || !m_control->hasDocument())
        return std::nullopt;
    return PageDocument{m_control->activeElementTag()};
}

void CWebBrowser::place(const Rect& bounds) {
    if (m_control)
        m_control->setBounds(bounds);
}

// SetLeft moves the control sideways and keeps its width: from {10, 20, 110, 70}, SetLeft(-2)
// gives {-2, 20, 98, 70}. SetTop does the same vertically and keeps the height.
void CWebBrowser::SetLeft(int left) {
    if (!m_control)
        return;
    Rect r = m_control->bounds();
    place({left, r.top, left + r.width(), r.bottom});
}

void CWebBrowser::SetTop(int top) {
    if (!m_control)
        return;
    Rect r = m_control->bounds();
    place({r.left, top, r.right, top + r.height()});
}

int CWebBrowser::Width() const {
    return m_control ? m_control->bounds().width() : 0;
}

int CWebBrowser::Height() const {
    return m_control ? m_control->bounds().height() : 0;
}

// SetWidth and SetHeight keep the left and top edges and move only the right or the bottom edge.
void CWebBrowser::SetWidth(int width) {
    if (!m_control)
        return;
    Rect r = m_control->bounds();
    place({r.left, r.top, r.left + width, r.bottom});
}

void CWebBrowser::SetHeight(int height) {
    if (!m_control)
        return;
    Rect r = m_control->bounds();
    place({r.left, r.top, r.right, r.top + height});
}

std::string CWebBrowser::LocationName() const {
    return m_control ? m_control->title() : std::string();
}

std::string CWebBrowser::LocationURL() const {
    return m_control ? m_control->url() : std::string();
}

// The answer is an int: 1 when the toolbar is shown, and 0 otherwise, including when no control
// exists.
int CWebBrowser::ToolBar() const {
    return m_control && m_control->toolBarVisible() ? 1 : 0;
}

bool CWebBrowser::MenuBar() const {
    return m_control && m_control->menuBarVisible();
}

bool CWebBrowser::FullScreen() const {
    return m_control && m_control->fullScreen();
}

Rect CWebBrowser::RequestedGeometry() const {
    return m_control ? m_control->requestedGeometry() : Rect{};
}

void CWebBrowser::AddUserScript(const std::string& source) {
    if (m_control)
        m_control->addUserScript(source);
}

void CWebBrowser::SetDocumentScript(const std::string& name, const std::string& source, bool runNow) {
    if (m_control)
        m_control->setDocumentScript(name, source, runNow);
}

Status CWebBrowser::Navigate2(const std::string& url, int /*flags*/, const std::string& targetFrame,
                              const std::string& postData, const std::string& headers) {
    if (!m_control)
        return Error{"The browser control does not exist."};
    // This is checked before any navigation starts, so a request carrying form data loads nothing.
    if (!postData.empty())
        return Error{"Sending form data with a navigation is not supported."};
    m_control->navigate(url, targetFrame, headers);
    return Status::success();
}

Status CWebBrowser::ExecWB(int commandId, int option, std::optional<int> in, int* out) {
    if (!m_control)
        return Error{"The browser control does not exist."};
    for (const CommandEntry& entry : kCommands) {
        if (entry.id != commandId)
            continue;
        // Every option except DontPromptUser, Default included, asks the control to prompt the
        // user.
        int answer = m_control->exec(entry.command, option != ExecOption::DontPromptUser, in);
        // The answer is written only after a matching command ran, and only when `out` is not
        // null.
        if (out)
            *out = answer;
        return Status::success();
    }
    // For example, id 99 gives an error naming command 99.
    return Error{"The browser control does not support command " + std::to_string(commandId) + "."};
}

void CWebBrowser::RegisterAsDropTarget(bool accept) {
    if (m_control)
        m_control->setDropTarget(accept);
}

void CWebBrowser::Find(const std::string& text, bool forward) {
    if (m_control)
        m_control->find(text, forward);
}

void CWebBrowser::EndFind() {
    if (m_control)
        m_control->endFind();
}

void CWebBrowser::ViewSource() {
    if (m_control)
        m_control->viewSource();
}

bool CWebBrowser::hasFocus() const {
    return m_control && m_control->hasFocus();
}

} // namespace tolva
