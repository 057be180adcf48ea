/*
 * Makes fake progress notices that report to their owning FakeRequestProgressNotices. Each run()
 * counts the showing and records the text under the owner's mutex. It then returns at once when
 * userCancels is set. Otherwise it raises the owner's showing event and blocks until close() or a
 * minute passes.
 */
#include "fakes/FakeRequestProgressNotices.h"

namespace tolva::test {

class FakeRequestProgressNotice : public platform::RequestProgressNotice {
public:
    explicit FakeRequestProgressNotice(FakeRequestProgressNotices& owner) : m_owner(owner) {}

    bool run(platform::WindowId, std::string_view text, std::string_view) override {
        // Counted before the cancel check, so a notice the "user" cancels at once still adds to
        // shownCount().
        ++m_owner.m_shown;
        {
            std::lock_guard lock(m_owner.m_mutex);
            m_owner.m_lastText = text;
        }
        if (m_owner.userCancels)
            return true;
        m_owner.showing.set();
        // A notice nobody closes would hang the test; a minute is far beyond any test's request.
        bool closed = m_closed.waitFor(std::chrono::minutes(1));
        m_owner.showing.reset();
        // True means the notice ended without close(): the user-cancel path returns true above,
        // and so does a timeout here. False means the request closed it.
        return !closed;
    }
    void close() override { m_closed.set(); }

private:
    FakeRequestProgressNotices& m_owner;
    platform::ManualResetEvent m_closed;
};

std::shared_ptr<platform::RequestProgressNotice> FakeRequestProgressNotices::make() {
    return std::make_shared<FakeRequestProgressNotice>(*this);
}

std::string FakeRequestProgressNotices::lastText() const {
    std::lock_guard lock(m_mutex);
    return m_lastText;
}

} // namespace tolva::test
