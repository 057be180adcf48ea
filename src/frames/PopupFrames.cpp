/*
 * Keeps every popup frame with the window it draws in. open builds an Entry with a new window and
 * its PopupFrame, creates the view, reports the window, and puts the entry at the front of the
 * list, so the newest frame comes first. A closing frame calls popupClosed, which posts a message
 * to this object's own receiver; destroyClosed then erases the closed entries outside the frame's
 * own handlers. Until that message, closed frames stay in the list, so findByTitle and count skip
 * them.
 */
#include "frames/PopupFrames.h"

namespace tolva {

namespace {

// Closed frames are destroyed on this message: never inside their own handlers.
constexpr platform::MessageId kDestroyClosed = 1;

} // namespace

struct PopupFrames::Entry {
    // The window outlives the frame that draws it (members go in reverse order).
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<PopupFrame> frame;
};

// m_id is declared after m_services, so the loop reference is ready when attach runs; the id
// addresses the destroy messages that popupClosed posts.
PopupFrames::PopupFrames(Services services, SkinPackage& skin)
    : m_services(std::move(services)), m_skin(&skin), m_id(m_services.loop.attach(*this)) {}

PopupFrames::~PopupFrames() {
    // The frames go without their close handling: whoever they would tell
    // (the web mail's placement) may be gone already. The main frame's exit
    // closed them properly before.
    for (const std::unique_ptr<Entry>& entry : m_frames) {
        if (m_services.windowGone)
            m_services.windowGone(entry->frame->id());
    }
    m_frames.clear();
    m_services.loop.detach(m_id);
}

PopupFrame* PopupFrames::open(PopupFrame::Options options, CWebBrowser* opener) {
    auto entry = std::make_unique<Entry>();
    // Without a makeWindow function, or when it gives no window, no frame is built and the caller
    // gets null.
    entry->window = m_services.makeWindow ? m_services.makeWindow() : nullptr;
    if (!entry->window)
        return nullptr;
    entry->frame = std::make_unique<PopupFrame>(PopupFrame::Services{*entry->window, m_services.graphics,
                                                                     m_services.loop, m_services.messageBox,
                                                                     m_services.browsers},
                                                *m_skin, *this, std::move(options));
    // On failure the local entry, with its frame and window, is destroyed on return; windowMade is
    // not called and nothing is listed.
    if (!entry->frame->create(opener))
        return nullptr;
    PopupFrame* frame = entry->frame.get();
    if (m_services.windowMade)
        m_services.windowMade(frame->id(), *entry->window);
    // Putting the entry at the front keeps the list newest first, which findByTitle relies on.
    m_frames.push_front(std::move(entry));
    return frame;
}

PopupFrame* PopupFrames::openScriptPopup(PopupFrame& opener, bool bare) {
    PopupFrame::Options options;
    options.scriptOpened = true;
    options.bareForced = bare;
    return open(std::move(options), opener.browser());
}

PopupFrame* PopupFrames::findByTitle(std::string_view prefix, std::string_view excluded) {
    for (const std::unique_ptr<Entry>& entry : m_frames) {
        const std::string& title = entry->frame->title();
        // With prefix "Mail" and excluded "Mail Setup", the title "Mail Setup 2" is rejected and
        // "Mail - inbox" matches.
        if (!entry->frame->isClosed() && title.starts_with(prefix) &&
            (excluded.empty() || !title.starts_with(excluded)))
            return entry->frame.get();
    }
    return nullptr;
}

void PopupFrames::useSkin(SkinPackage& skin) {
    // This is set before the loop, so frames opened later use the new package too.
    m_skin = &skin;
    for (const std::unique_ptr<Entry>& entry : m_frames)
        entry->frame->useSkin(skin);
}

void PopupFrames::closeAll() {
    // This only closes the frames; their entries leave the list later, in destroyClosed.
    for (const std::unique_ptr<Entry>& entry : m_frames)
        entry->frame->close();
}

size_t PopupFrames::count() const {
    size_t open = 0;
    for (const std::unique_ptr<Entry>& entry : m_frames)
        open += entry->frame->isClosed() ? 0 : 1;
    return open;
}

void PopupFrames::popupClosed(PopupFrame&) {
    // The frame argument is not needed, because destroyClosed sweeps every closed entry; a later
    // post that finds none closed does nothing.
    m_services.loop.post(m_id, platform::Message{kDestroyClosed, 0, 0, nullptr});
}

void PopupFrames::onMessage(platform::Message& message) {
    if (message.id == kDestroyClosed)
        destroyClosed();
}

void PopupFrames::destroyClosed() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (!(*it)->frame->isClosed()) {
            ++it;
            continue;
        }
        if (m_services.windowGone)
            m_services.windowGone((*it)->frame->id());
        // windowGone is told before erasing destroys the frame and then its window; erase returns
        // the next entry, so the loop goes on.
        it = m_frames.erase(it);
    }
}

} // namespace tolva
