#pragma once

#include "platform/ManualResetEvent.h"
#include "platform/RequestProgressNotice.h"

#include <atomic>
#include <string>

namespace tolva::test {

// Progress notices that are never drawn. A notice either is cancelled by the "user" as soon as
// it is shown, or stays up until the request closes it.
class FakeRequestProgressNotices : public platform::RequestProgressNotices {
public:
    bool userCancels = false;

    std::shared_ptr<platform::RequestProgressNotice> make() override;

    // How often a notice was shown, and the text of the last one.
    int shownCount() const { return m_shown.load(); }
    std::string lastText() const;
    // Signalled whenever a notice is up.
    platform::ManualResetEvent showing;

private:
    friend class FakeRequestProgressNotice;
    std::atomic<int> m_shown{0};
    mutable std::mutex m_mutex;
    std::string m_lastText;
};

} // namespace tolva::test
