/*
 * Remembers in memory when each pair of user id and client address last proved its password, for
 * one later consume within kValidity. Keys fold the user id to lower case, so "Ann" and "ann" from
 * one address share an entry.
 */
#include "SignInLedger.h"

#include <cctype>

namespace tolva::server {

namespace {
// Bounds the ledger against a client that signs in over and over.
constexpr std::size_t kMaxEntries = 10000;
} // namespace

std::string SignInLedger::key(std::string_view uid, std::string_view remoteAddress) {
    std::string text;
    for (char c : uid)
        text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    text += '|';
    text += remoteAddress;
    return text;
}

void SignInLedger::record(std::string_view uid, std::string_view remoteAddress) {
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    // At the limit, entries older than kValidity go first. If all 10000 are still fresh, the whole
    // map is cleared, dropping every pending proof.
    if (m_signIns.size() >= kMaxEntries) {
        std::erase_if(m_signIns, [&](const auto& entry) { return now - entry.second > kValidity; });
        if (m_signIns.size() >= kMaxEntries)
            m_signIns.clear();
    }
    m_signIns[key(uid, remoteAddress)] = now;
}

bool SignInLedger::consume(std::string_view uid, std::string_view remoteAddress) {
    std::lock_guard lock(m_mutex);
    auto found = m_signIns.find(key(uid, remoteAddress));
    if (found == m_signIns.end())
        return false;
    bool valid = std::chrono::steady_clock::now() - found->second <= kValidity;
    m_signIns.erase(found);
    return valid;
}

} // namespace tolva::server
