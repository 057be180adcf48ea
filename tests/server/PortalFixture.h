#pragma once

#include "support/TempFolder.h"

#include "PortalProcess.h"

#include <httplib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <string>

namespace tolva::testing {

using tolva::testing::readText;
using tolva::testing::TempFolder;
using tolva::testing::writeText;

// "tqsid=..." from a reply's Set-Cookie headers: the session it set, "" when
// it cleared it, nothing when it did neither.
inline std::optional<std::string> sessionSetBy(const httplib::Response& res) {
    auto [first, last] = res.headers.equal_range("Set-Cookie");
    for (auto it = first; it != last; ++it) {
        if (it->second.starts_with("tqsid=")) {
            std::string pair = it->second.substr(0, it->second.find(';'));
            return pair == "tqsid=" ? std::string() : pair;
        }
    }
    return std::nullopt;
}

// A portal on a fresh data folder with a request log, and a client for it.
//
// get() and post() send a request as the browser of the user it names would:
// with the session that user's last sign-in set ("uid=" in the target or body,
// or the account of "/servlet/fav/<uid>"). getWith() and postWith() send the
// Cookie header given instead ("" for none).
class PortalTest : public ::testing::Test {
public:
    // Password hashes of the fewest rounds the server takes: the tests sign in
    // hundreds of times, and the rounds do not change what they show.
    static std::vector<std::string> quickHashes() { return {"--password-iterations", "1000"}; }

protected:
    void SetUp() override { start(); }

    virtual void start() {
        m_portal = std::make_unique<PortalProcess>(TOLVA_PORTAL_BINARY, m_data.path() / "data", logPath(),
                                                   serverOptions());
        ASSERT_GT(m_portal->port(), 0) << "first line: " << m_portal->firstLine();
        connectTo(m_portal->port());
    }

    // Sends the requests of get() and post() to this port from now on.
    void connectTo(int port) {
        m_client = std::make_unique<httplib::Client>("127.0.0.1", port);
        m_client->set_connection_timeout(5);
        m_client->set_read_timeout(10);
    }

    // Where the servers' store is, as server::Database::open takes it.
    virtual std::string storeLocation() const { return (dataPath() / "portal.sqlite").string(); }

    // The options every server of the test starts with.
    virtual std::vector<std::string> serverOptions() const { return quickHashes(); }

    std::filesystem::path logPath() const { return m_data.path() / "requests.log"; }
    std::filesystem::path dataPath() const { return m_data.path() / "data"; }

    // The body of a GET, or "HTTP <status>" / "no reply" when it failed.
    std::string get(const std::string& target) { return getWith(target, cookieOf(namedUser(target, {}))); }

    std::string post(const std::string& target, const std::string& body,
                     const std::string& type = "application/x-www-form-urlencoded") {
        return postWith(target, body, cookieOf(namedUser(target, body)), type);
    }

    std::string getWith(const std::string& target, const std::string& cookie) {
        return outcome(m_client->Get(target, headers(cookie)), namedUser(target, {}));
    }

    std::string postWith(const std::string& target, const std::string& body, const std::string& cookie,
                         const std::string& type = "application/x-www-form-urlencoded") {
        return outcome(m_client->Post(target, headers(cookie), body, type), namedUser(target, body));
    }

    // The Cookie header of the user's browser: its session, or "" before any sign-in.
    std::string cookieOf(const std::string& uid) const {
        auto found = m_sessions.find(lowered(uid));
        return found == m_sessions.end() ? std::string() : found->second;
    }

    TempFolder m_data;
    std::unique_ptr<PortalProcess> m_portal;
    std::unique_ptr<httplib::Client> m_client;

private:
    static std::string lowered(std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    static std::string namedUser(const std::string& target, const std::string& body) {
        const std::string fav = "/servlet/fav/";
        if (target.starts_with(fav))
            return target.substr(fav.size());
        for (const std::string& text : {target, body}) {
            std::size_t at = text.find("uid=");
            while (at != std::string::npos && at > 0 && text[at - 1] != '?' && text[at - 1] != '&')
                at = text.find("uid=", at + 1);
            if (at != std::string::npos)
                return lowered(text.substr(at + 4, text.find('&', at) - at - 4));
        }
        return {};
    }

    static httplib::Headers headers(const std::string& cookie) {
        if (cookie.empty())
            return {};
        return {{"Cookie", cookie}};
    }

    std::string outcome(const httplib::Result& res, const std::string& uid) {
        if (!res)
            return "no reply";
        if (auto session = sessionSetBy(*res); session && !uid.empty()) {
            if (session->empty())
                m_sessions.erase(uid);
            else
                m_sessions[uid] = *session;
        }
        if (res->status != 200)
            return "HTTP " + std::to_string(res->status);
        return res->body;
    }

    // Each user's session, by lower-case user id.
    std::map<std::string, std::string> m_sessions;
};

} // namespace tolva::testing
