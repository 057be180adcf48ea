#pragma once

#include "platform/HttpCookie.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

typedef void CURL;
typedef void CURLSH;

namespace tolva::platform {

// The cookies every request of the HTTP client shares: one libcurl share
// handle that all easy handles use, so that a session a server sets at
// sign-in goes with every later request, from whichever thread. With a file,
// the cookies outlive the process: they are read from it at the start, and
// the file is written anew (mode 0600, replaced whole) whenever a reply set
// or removed a cookie.
class CurlCookieJar {
public:
    // An empty path keeps the cookies in memory only.
    explicit CurlCookieJar(std::filesystem::path file);
    ~CurlCookieJar();
    CurlCookieJar(const CurlCookieJar&) = delete;
    CurlCookieJar& operator=(const CurlCookieJar&) = delete;

    // The user's cookie file: $XDG_DATA_HOME/tolva/portal-cookies.txt (or
    // ~/.local/share/tolva/...), beside the browser engine's own cookies.
    static std::filesystem::path userFile();

    // Makes the easy handle send and keep the shared cookies.
    void attach(CURL* easy);
    // Any thread, after a reply that set cookies: writes the file anew.
    void save();
    // Any thread.
    std::vector<HttpCookie> cookiesFor(std::string_view address);

private:
    std::vector<HttpCookie> all();

    CURLSH* m_share;
    std::filesystem::path m_file;
    // libcurl locks the shared data through these, one per kind of data.
    std::array<std::mutex, 8> m_locks;
    // One save at a time, so that an older list never replaces a newer one.
    std::mutex m_saveMutex;
};

} // namespace tolva::platform
