/*
 * Implements the scripted credentials dialog. Answers queue in script order, ask() hands them out
 * first in, first out, and every question is recorded.
 */
#include "fakes/FakeCredentialsDialog.h"

namespace tolva::test {

void FakeCredentialsDialog::script(std::optional<platform::Credentials> answer) {
    // The mutex lets script, ask and asked run on different threads.
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

std::optional<platform::Credentials>
FakeCredentialsDialog::ask(platform::CredentialKind kind, std::string_view user, const std::atomic<bool>*) {
    std::lock_guard lock(m_mutex);
    m_asked.push_back({kind, std::string(user)});
    // A script that has run out reads as cancelled, just like a scripted nullopt. The cancel flag
    // passed in is ignored.
    if (m_answers.empty())
        return std::nullopt;
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

std::vector<FakeCredentialsDialog::Asked> FakeCredentialsDialog::asked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
}

} // namespace tolva::test
