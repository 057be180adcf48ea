#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolva::server {

// An account update ("e=reg&f=u") carries only the new password, so the
// server accepts it only shortly after the same client proved the old one
// with "e=reg&f=l". This remembers those sign-ins.
class SignInLedger {
public:
    static constexpr std::chrono::minutes kValidity{10};

    void record(std::string_view uid, std::string_view remoteAddress);
    // True, and forgets the sign-in, when one is on record and still valid.
    bool consume(std::string_view uid, std::string_view remoteAddress);

private:
    static std::string key(std::string_view uid, std::string_view remoteAddress);

    std::mutex m_mutex;
    std::unordered_map<std::string, std::chrono::steady_clock::time_point> m_signIns;
};

} // namespace tolva::server
