#include "platform/linux/CurlCookieJar.h"

#include "platform/PrivateFile.h"
#include "platform/linux/CurlHandles.h"
#include "platform/linux/UserFolders.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace tolva::platform {

namespace {

void lockShared(CURL*, curl_lock_data data, curl_lock_access, void* jar) {
    static_cast<std::array<std::mutex, 8>*>(jar)->at(static_cast<std::size_t>(data) % 8).lock();
}

void unlockShared(CURL*, curl_lock_data data, void* jar) {
    static_cast<std::array<std::mutex, 8>*>(jar)->at(static_cast<std::size_t>(data) % 8).unlock();
}

} // namespace

CurlCookieJar::CurlCookieJar(std::filesystem::path file)
    : m_share(curl_share_init()), m_file(std::move(file)) {
    static_assert(CURL_LOCK_DATA_LAST <= 8, "one lock for each kind of shared data");
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &lockShared);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &unlockShared);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, &m_locks);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    std::error_code ec;
    if (m_file.empty() || !std::filesystem::is_regular_file(m_file, ec))
        return;
    // A file others could read is made the user's own before anything is added to it.
    ::chmod(m_file.c_str(), 0600);
    CurlEasy easy(curl_easy_init());
    if (!easy)
        return;
    attach(easy.get());
    curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, m_file.c_str());
    if (curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, "RELOAD") != CURLE_OK)
        std::fprintf(stderr, "tolva: the cookies in %s could not be read\n", m_file.c_str());
}

CurlCookieJar::~CurlCookieJar() {
    curl_share_cleanup(m_share);
}

std::filesystem::path CurlCookieJar::userFile() {
    return userFolder("XDG_DATA_HOME", ".local/share") / "portal-cookies.txt";
}

void CurlCookieJar::attach(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    // The empty name turns the cookie engine on without reading a file.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

std::vector<HttpCookie> CurlCookieJar::all() {
    std::vector<HttpCookie> cookies;
    CurlEasy easy(curl_easy_init());
    if (!easy)
        return cookies;
    attach(easy.get());
    curl_slist* raw = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &raw) != CURLE_OK)
        return cookies;
    CurlList lines(raw);
    for (curl_slist* line = raw; line; line = line->next) {
        if (auto cookie = HttpCookie::fromNetscapeLine(line->data))
            cookies.push_back(std::move(*cookie));
    }
    return cookies;
}

void CurlCookieJar::save() {
    if (m_file.empty())
        return;
    std::lock_guard lock(m_saveMutex);
    std::string text =
        "# Netscape HTTP Cookie File\n# The browser's portal client keeps these; do not edit.\n";
    std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const HttpCookie& cookie : all()) {
        if (cookie.expires == 0 || cookie.expires > now)
            text += cookie.netscapeLine() + "\n";
    }
    // The jar holds the portal session: its folder and the file are the user's alone.
    Status written = makePrivateFolder(m_file.parent_path());
    if (written)
        written = replaceFile(m_file, text, "the cookie file");
    if (!written)
        std::fprintf(stderr, "tolva: %s\n", written.error().c_str());
}

std::vector<HttpCookie> CurlCookieJar::cookiesFor(std::string_view address) {
    std::vector<HttpCookie> found;
    std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (HttpCookie& cookie : all()) {
        if (cookie.matches(address, now))
            found.push_back(std::move(cookie));
    }
    return found;
}

} // namespace tolva::platform
