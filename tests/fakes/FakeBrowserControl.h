/*
 * Fakes the platform browser layer for tests. FakeBrowserControl turns each call into a recorded
 * navigation, counter, exec entry or script, and answers queries from fields that tests set
 * beforehand. FakeChildWindow only stores its last bounds and visibility. FakeBrowserFactory
 * creates both and keeps raw pointers in creation order while the caller owns the objects, and it
 * can be told to fail one control creation.
 */
#pragma once

#include "platform/BrowserControl.h"

#include <map>
#include <string>
#include <vector>

namespace tolva::test {

// A browser control that records every call; tests raise its events through events().
class FakeBrowserControl : public platform::BrowserControl {
public:
    // Records one navigate() call with its arguments as given, so tests can compare the target
    // frame and the extra headers.
    struct Navigation {
        std::string url;
        std::string targetFrame;
        std::string headers;
    };
    // Records one exec() call; value stays empty when the caller passed no argument.
    struct Exec {
        platform::BrowserCommand command;
        bool prompt;
        std::optional<int> value;
    };

    void setEvents(platform::BrowserEvents* e) override { events = e; }
    void navigate(const std::string& url, const std::string& targetFrame,
                  const std::string& headers) override {
        navigations.push_back({url, targetFrame, headers});
    }
    void goBack() override { ++backs; }
    void goForward() override { ++forwards; }
    void reload() override { ++reloads; }
    void stop() override { ++stops; }
    std::string title() const override { return pageTitle; }
    std::string url() const override { return pageUrl; }
    bool hasDocument() const override { return document; }
    std::string activeElementTag() const override { return activeTag; }
    bool hasFocus() const override { return focused; }
    bool toolBarVisible() const override { return toolBar; }
    bool menuBarVisible() const override { return menuBar; }
    bool fullScreen() const override { return full; }
    Rect bounds() const override { return placed; }
    void setBounds(const Rect& b) override { placed = b; }
    // Every call is logged, and all of them return the same execAnswer whatever the command.
    int exec(platform::BrowserCommand command, bool prompt, std::optional<int> value) override {
        execs.push_back({command, prompt, value});
        return execAnswer;
    }
    void setDropTarget(bool accept) override { dropTarget = accept; }
    void addUserScript(const std::string& source) override { userScripts.push_back(source); }
    // Scripts are keyed by name, so setting a name again replaces its source in documentScripts.
    // scriptsRun keeps every source that was run immediately, repeats included.
    void setDocumentScript(const std::string& name, const std::string& source, bool runNow) override {
        documentScripts[name] = source;
        if (runNow)
            scriptsRun.push_back(source);
    }
    Rect requestedGeometry() const override { return geometry; }
    void find(const std::string& text, bool forward) override { finds.push_back({text, forward}); }
    void endFind() override { ++findEnds; }
    void viewSource() override { ++sourceViews; }

    // Stays null until setEvents is called.
    platform::BrowserEvents* events = nullptr;
    platform::ChildWindow* host = nullptr;
    // The control passed to createControl as related, which may be null.
    platform::BrowserControl* related = nullptr;
    std::vector<Navigation> navigations;
    int backs = 0;
    int forwards = 0;
    int reloads = 0;
    int stops = 0;
    std::string pageTitle;
    std::string pageUrl;
    bool document = false;
    std::string activeTag;
    bool focused = false;
    // Both bars report visible unless a test changes them.
    bool toolBar = true;
    bool menuBar = true;
    bool full = false;
    Rect placed;
    std::vector<Exec> execs;
    int execAnswer = 0;
    // Stays empty until setDropTarget is called, so a test can tell "never set" apart from an
    // explicit false.
    std::optional<bool> dropTarget;
    std::vector<std::string> userScripts;
    std::map<std::string, std::string> documentScripts;
    std::vector<std::string> scriptsRun;
    Rect geometry;
    std::vector<std::pair<std::string, bool>> finds;
    int findEnds = 0;
    int sourceViews = 0;
};

// A child window that remembers where it was put.
class FakeChildWindow : public platform::ChildWindow {
public:
    void setBounds(const Rect& b) override { bounds = b; }
    void setVisible(bool v) override { visible = v; }
    Rect bounds;
    bool visible = true;
};

// Makes fake host windows and controls and keeps pointers to all of them.
class FakeBrowserFactory : public platform::BrowserFactory {
public:
    std::unique_ptr<platform::ChildWindow> createHostWindow() override;
    std::unique_ptr<platform::BrowserControl> createControl(platform::ChildWindow& host,
                                                            platform::BrowserControl* related) override;
    // The source is only stored; nothing here calls it.
    void setPageSource(platform::PageSource* source) override { pageSource = source; }

    // The next control creation fails.
    bool failNext = false;
    // Raw, non-owning pointers in creation order. Each one is valid only while the caller still
    // holds the object it points to.
    std::vector<FakeChildWindow*> hosts;
    std::vector<FakeBrowserControl*> controls;
    platform::PageSource* pageSource = nullptr;
};

} // namespace tolva::test
