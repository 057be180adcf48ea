/*
 * Test doubles for web panels. RecordingEvents takes each browser event a panel passes on and
 * appends it to log as one text line. A test sets whether navigations are cancelled and which
 * control a new-window request gets. FakePanelOwner stands in for the main frame. It owns a fake
 * window, a fake UI loop with an attached receiver that records message ids, and one
 * RecordingEvents per control id. Tests change closing, border and areas directly to steer what
 * panels see.
 */
#pragma once

#include "fakes/FakeBrowserControl.h"
#include "fakes/FakeUiLoop.h"
#include "fakes/FakeWindow.h"
#include "web/ContextMenuArea.h"
#include "web/PanelOwner.h"

#include <map>
#include <string>
#include <vector>

namespace tolva::test {

// Records what a panel passed on, as "Event argument" lines.
class RecordingEvents : public platform::BrowserEvents {
public:
    void BeforeNavigate2(const platform::NavigationRequest& r, bool& cancel) override {
        log.push_back("BeforeNavigate2 " + r.url);
        // Navigations go ahead unless a test sets cancelNavigations before the panel raises the
        // event.
        cancel = cancelNavigations;
    }
    platform::BrowserControl* NewWindow2(const platform::NewWindowRequest& r, bool& cancel) override {
        log.push_back("NewWindow2 " + r.url);
        // The request is cancelled exactly when the test has given no control. With newWindow set,
        // the panel gets that pointer and cancel stays false.
        cancel = newWindow == nullptr;
        return newWindow;
    }
    void NavigateComplete2(const std::string& url, bool) override {
        log.push_back("NavigateComplete2 " + url);
    }
    void DocumentComplete(const std::string& url, bool) override { log.push_back("DocumentComplete " + url); }
    void StatusTextChange(const std::string& t) override { log.push_back("StatusTextChange " + t); }
    void ProgressChange(int p, int m) override {
        log.push_back("ProgressChange " + std::to_string(p) + "/" + std::to_string(m));
    }
    void CommandStateChange(platform::BrowserCommandState c, bool e) override {
        // The command state is logged as its integer value, so a line reads like
        // "CommandStateChange 1 on".
        log.push_back("CommandStateChange " + std::to_string(static_cast<int>(c)) + (e ? " on" : " off"));
    }
    void TitleChange(const std::string& t) override { log.push_back("TitleChange " + t); }
    void DownloadBegin() override { log.push_back("DownloadBegin"); }
    void DownloadComplete() override { log.push_back("DownloadComplete"); }

    std::vector<std::string> log;
    bool cancelNavigations = false;
    platform::BrowserControl* newWindow = nullptr;
};

// A main frame as far as its panels see it.
class FakePanelOwner : public PanelOwner {
public:
    // The receiver is attached in the constructor body, after every member is built, and the
    // returned id replaces kNoWindow for windowId.
    FakePanelOwner() : frameWindow(Rect{200, 150, 1000, 750}) { id = loop.attach(receiver); }

    // operator[] creates a recorder the first time a control id is asked for, so each control logs
    // on its own and tests read events[id].log afterwards. References into a std::map stay valid
    // when later ids are added.
    platform::BrowserEvents& panelEvents(int controlId) override { return events[controlId]; }
    platform::Window& window() override { return frameWindow; }
    platform::WindowId windowId() const override { return id; }
    platform::UiLoop& uiLoop() override { return loop; }
    bool isClosing() const override { return closing; }
    Point contentAreaOffset() const override { return border; }
    // The hit test is delegated to ContextMenuArea over whatever areas the test has filled in.
    int contextMenuArea(Point screen) const override { return ContextMenuArea(screen, areas); }

    struct Receiver : platform::MessageReceiver {
        void onMessage(platform::Message& m) override { received.push_back(m.id); }
        std::vector<platform::MessageId> received;
    };

    FakeWindow frameWindow;
    FakeUiLoop loop;
    Receiver receiver;
    platform::WindowId id = platform::kNoWindow;
    std::map<int, RecordingEvents> events;
    bool closing = false;
    // Returned by contentAreaOffset. A test may overwrite it before the panel asks.
    Point border{5, 30};
    ContextMenuAreas areas;
};

} // namespace tolva::test
