#pragma once

#include "platform/CredentialsDialog.h"

#include <deque>
#include <mutex>
#include <vector>

namespace tolva::test {

// Answers each question with the next scripted answer (cancelled once the script has run out)
// and records what was asked.
class FakeCredentialsDialog : public platform::CredentialsDialog {
public:
    struct Asked {
        platform::CredentialKind kind;
        std::string user;
    };

    void script(std::optional<platform::Credentials> answer);
    std::optional<platform::Credentials> ask(platform::CredentialKind kind, std::string_view user,
                                             const std::atomic<bool>* cancel) override;
    std::vector<Asked> asked() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::optional<platform::Credentials>> m_answers;
    std::vector<Asked> m_asked;
};

} // namespace tolva::test
