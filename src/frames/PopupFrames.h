#pragma once

#include "frames/PopupFrame.h"

#include <functional>
#include <list>
#include <memory>
#include <string_view>

namespace tolva {

// Every popup frame of the process, newest first: it makes them (each with a
// top-level window of its own), finds them by title, closes them all when the
// main frame exits, and destroys each one once it has closed. UI thread only.
class PopupFrames : public PopupFrameHost, public platform::MessageReceiver {
public:
    struct Services {
        platform::Graphics& graphics;
        platform::UiLoop& loop;
        platform::MessageBox& messageBox;
        platform::BrowserFactory& browsers;
        const platform::LanguageStrings& language;
        // A new undecorated top-level window, not shown yet.
        std::function<std::unique_ptr<platform::Window>()> makeWindow;
        // Told about each frame's window as it comes and goes (exit waits for visible ones).
        std::function<void(platform::WindowId, platform::Window&)> windowMade = {};
        std::function<void(platform::WindowId)> windowGone = {};
    };

    PopupFrames(Services services, SkinPackage& skin);
    ~PopupFrames() override;
    PopupFrames(const PopupFrames&) = delete;
    PopupFrames& operator=(const PopupFrames&) = delete;

    // The main frame's popup blocker, read at each request.
    void setBlocker(std::function<bool()> blocker) { m_blocker = std::move(blocker); }
    // What the full look's fields and menu borrow from the program (read at each use).
    void setLinks(PopupFrameLinks links) { m_links = std::move(links); }
    // After a skin change: the open frames and those opened from now on use this package.
    void useSkin(SkinPackage& skin);

    // A new frame (`opener`: the view whose page asked for it); null after
    // "Unable to create", when nothing is left open.
    PopupFrame* open(PopupFrame::Options options, CWebBrowser* opener = nullptr);
    // The newest open frame whose title begins with `prefix` (and, when `excluded` is given, not
    // with `excluded`: a longer title of another window that shares the prefix).
    PopupFrame* findByTitle(std::string_view prefix, std::string_view excluded = {});
    void closeAll();
    size_t count() const;

    // --- PopupFrameHost ---------------------------------------------------------
    bool popupBlocker() const override { return m_blocker && m_blocker(); }
    PopupFrame* openScriptPopup(PopupFrame& opener, bool bare) override;
    void popupClosed(PopupFrame& frame) override;
    const platform::LanguageStrings& language() const override { return m_services.language; }
    const PopupFrameLinks& links() const override { return m_links; }

    void onMessage(platform::Message& message) override;

private:
    struct Entry;
    void destroyClosed();

    Services m_services;
    SkinPackage* m_skin;
    std::function<bool()> m_blocker;
    PopupFrameLinks m_links;
    platform::WindowId m_id;
    std::list<std::unique_ptr<Entry>> m_frames;
};

} // namespace tolva
