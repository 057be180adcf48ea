/*
 * Fakes for driving a PortalClient without a desktop. PortalWorld owns a registry, UI loop,
 * message box, strings, credentials dialog and progress notices, and builds its client from them
 * and an HTTP client the test passes in. RecordingWindow attaches to the loop and keeps each
 * message's id and wparam. NumberedStrings renders strings as their id in angle brackets, so tests
 * compare against texts like "<4520>".
 */
#pragma once

#include "fakes/FakeCredentialsDialog.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeRequestProgressNotices.h"
#include "fakes/FakeUiLoop.h"
#include "platform/LanguageStrings.h"
#include "platform/MemoryRegistry.h"
#include "portal/PortalClient.h"

#include <memory>
#include <vector>

namespace tolva::test {

// Language strings that name themselves: string 4520 is "<4520>".
class NumberedStrings : public platform::LanguageStrings {
public:
    std::string string(int id) const override { return "<" + std::to_string(id) + ">"; }
};

// A window that records the messages it receives.
class RecordingWindow : public platform::MessageReceiver {
public:
    explicit RecordingWindow(platform::UiLoop& loop) : m_loop(loop), id(loop.attach(*this)) {}
    ~RecordingWindow() override { close(); }
    // Detaches at most once: id becomes kNoWindow afterwards, so a second call and the destructor
    // do nothing.
    void close() {
        if (id != platform::kNoWindow)
            m_loop.detach(id);
        id = platform::kNoWindow;
    }
    void onMessage(platform::Message& message) override { received.push_back({message.id, message.wparam}); }

    struct Received {
        platform::MessageId id;
        uint64_t wparam;
    };

private:
    platform::UiLoop& m_loop;

public:
    platform::WindowId id;
    std::vector<Received> received;
};

// Everything a PortalClient works with, as fakes, around the HTTP client a test chooses.
struct PortalWorld {
    explicit PortalWorld(platform::Internet& internet,
                         PortalHost host = {"127.0.0.1", 80, "http://127.0.0.1"})
        : client(PortalPlatform{internet, registry, loop, messageBox, strings, credentialsDialog, notices},
                 std::move(host), ProxySettings{}) {}

    platform::MemoryRegistry registry;
    FakeUiLoop loop;
    FakeMessageBox messageBox;
    NumberedStrings strings;
    FakeCredentialsDialog credentialsDialog;
    FakeRequestProgressNotices notices;
    // Declared last, so every fake it is built from exists before it and is destroyed after it.
    PortalClient client;
};

} // namespace tolva::test
