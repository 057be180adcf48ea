/*
 * Implements the HTTP client on libcurl. CurlInternet opens sessions that share one cookie jar; a
 * session checks a host and port and turns them into a connection, and a connection builds the
 * address for each request. Every CurlRequest drives its own easy and multi handles: send runs the
 * transfer until the reply's headers are in, and read runs it in short steps, taking body bytes
 * that onWrite buffers and pausing the transfer when too much is unread. A caller's cancel flag is
 * checked between steps. Reachability is answered by asking the kernel for a route or by a
 * connect-only probe.
 */
#include "platform/linux/CurlInternet.h"

#include "platform/linux/CurlCookieJar.h"
#include "platform/linux/CurlHandles.h"

#include <curl/curl.h>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <optional>

namespace tolva::platform {

namespace {

// Owns a heap int holding a descriptor: the descriptor, when valid, is closed and the int freed
// together when the unique_ptr ends.
struct FdCloser {
    void operator()(int* fd) const {
        if (*fd >= 0)
            close(*fd);
        delete fd;
    }
};

// How long one wait for the network lasts before the cancel flag is looked at again.
constexpr int kPollMilliseconds = 100;
// How much received data a request holds before it pauses the transfer.
constexpr std::size_t kMaxPending = 64 * 1024;

// Fixed by open() and shared read-only by the session, its connections and their requests; the
// cookie jar is the CurlInternet's own, shared by all sessions.
struct SessionSettings {
    std::string userAgent;
    InternetAccess access = InternetAccess::Direct;
    std::string proxy;
    CurlInternet::Timeouts timeouts;
    std::shared_ptr<CurlCookieJar> cookies;
};

struct HostAndPort {
    std::string host;
    std::string port;
};

// The host and port of an "http://host:port/..." address.
std::optional<HostAndPort> hostOf(std::string_view address) {
    CurlUrl url(curl_url());
    // CURLU_GUESS_SCHEME lets an address without a scheme, such as "proxy:8080", parse.
    if (!url ||
        curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK)
        return std::nullopt;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return std::nullopt;
    // Port 80 stands when libcurl reports none; with CURLU_DEFAULT_PORT it otherwise reports the
    // scheme's default, such as 443 for https.
    HostAndPort result{host, "80"};
    curl_free(host);
    if (curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        result.port = port;
        curl_free(port);
    }
    // A numeric IPv6 host comes back in brackets, which the resolver does not take.
    if (result.host.size() > 2 && result.host.front() == '[' && result.host.back() == ']')
        result.host = result.host.substr(1, result.host.size() - 2);
    return result;
}

// Request targets are sent as the portal's texts are, except for the few bytes a request line
// cannot carry, which are escaped.
std::string escapeTarget(std::string_view target) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : target) {
        // Example: "/a b" becomes "/a%20b" and the byte 0xC3 becomes "%C3"; '%' itself passes
        // through, so an already escaped target is not escaped twice.
        bool unsafe = c <= 0x20 || c >= 0x7F || std::strchr("\"#<>\\^`{|}", c) != nullptr;
        if (unsafe) {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

// Whether the header line is the named header ("Set-Cookie: ..."); names ignore letter case.
bool isHeader(std::string_view line, std::string_view name) {
    // The colon must follow the name directly, so "Set-Cookie2: ..." does not count as
    // "Set-Cookie"; a line no longer than the name never matches.
    if (line.size() <= name.size() || line[name.size()] != ':')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// One request over its own easy and multi handles. The callbacks get this object as their data
// pointer, so it must not move while a transfer runs; openRequest hands it out behind a
// unique_ptr. Each send resets the state of the one before.
class CurlRequest : public HttpRequest {
public:
    CurlRequest(std::shared_ptr<const SessionSettings> settings, std::string url, std::string verb,
                const std::atomic<bool>* cancel, CurlEasy easy, CurlMulti multi)
        : m_settings(std::move(settings)), m_url(std::move(url)), m_verb(std::move(verb)), m_cancel(cancel),
          m_easy(std::move(easy)), m_multi(std::move(multi)) {}

    ~CurlRequest() override {
        // The easy handle leaves the multi handle while both still exist; the members are
        // destroyed only after this body.
        if (m_added)
            curl_multi_remove_handle(m_multi.get(), m_easy.get());
    }

    void setCredentials(CredentialKind kind, std::string_view user, std::string_view password) override {
        // Credentials take effect at the next send, when configure hands them to libcurl.
        auto& target = kind == CredentialKind::Server ? m_server : m_proxy;
        target = {std::string(user), std::string(password)};
    }

    bool send(std::string_view headers, std::string_view body) override {
        // Clears the state of an earlier send, so the same request may be sent again.
        restart();
        if (!configure(headers, body))
            return false;
        if (curl_multi_add_handle(m_multi.get(), m_easy.get()) != CURLM_OK)
            return fail(CURLE_FAILED_INIT, "The request could not be started.");
        m_added = true;
        bool stepped = true;
        // Stops at the first body byte, at the end of the transfer, or when a step fails through
        // cancellation or a multi error.
        while (stepped && !m_bodyStarted && !m_done)
            stepped = step();
        // The reply's headers are in (or the request ended): cookies it set are kept at once.
        if (m_cookiesChanged) {
            m_cookiesChanged = false;
            // This runs before the checks below, so a cancelled or failed request still writes the
            // cookies it received.
            m_settings->cookies->save();
        }
        if (!stepped)
            return false;
        // A transfer that failed after the body began (a server that vanished mid-reply) has
        // been sent; the failure shows when the body is read.
        if (m_done && m_result != CURLE_OK && !m_bodyStarted)
            return failWith(m_result);
        long status = 0;
        curl_easy_getinfo(m_easy.get(), CURLINFO_RESPONSE_CODE, &status);
        // After redirects this is the code of the last response received.
        m_status = static_cast<int>(status);
        return true;
    }

    int status() const override { return m_status; }
    std::optional<std::string> statusText() const override { return m_statusText; }

    // Fills buffer with up to size body bytes and returns the count: 0 once the body has ended, or
    // -1 with lastFailure set; bytes already copied are returned before a failure is reported.
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (!m_added) {
            fail(CURLE_FAILED_INIT, "The request has not been sent.");
            return -1;
        }
        std::size_t filled = 0;
        while (filled < size) {
            if (m_pendingAt < m_pending.size()) {
                std::size_t n = std::min(size - filled, m_pending.size() - m_pendingAt);
                std::memcpy(buffer + filled, m_pending.data() + m_pendingAt, n);
                m_pendingAt += n;
                filled += n;
                continue;
            }
            // All buffered bytes have been handed out, so the buffer starts empty again; a resumed
            // transfer therefore finds nothing unread.
            m_pending.clear();
            m_pendingAt = 0;
            if (m_paused) {
                // Resuming hands over the data held back, through onWrite, at once.
                m_paused = false;
                curl_easy_pause(m_easy.get(), CURLPAUSE_CONT);
                continue;
            }
            if (m_done) {
                // What arrived before a failure is handed out first; the failure comes next time.
                if (m_result != CURLE_OK && filled == 0) {
                    failWith(m_result);
                    return -1;
                }
                break;
            }
            if (!step())
                return filled > 0 ? static_cast<std::ptrdiff_t>(filled) : -1;
        }
        return static_cast<std::ptrdiff_t>(filled);
    }

    const InternetFailure& lastFailure() const override { return m_failure; }

private:
    // Leaves m_cookiesChanged alone, since send clears it after saving; clearing the error buffer
    // keeps failWith from reporting an earlier transfer's text.
    void restart() {
        if (m_added) {
            curl_multi_remove_handle(m_multi.get(), m_easy.get());
            m_added = false;
        }
        m_pending.clear();
        m_pendingAt = 0;
        m_paused = false;
        m_bodyStarted = false;
        m_done = false;
        m_result = CURLE_OK;
        m_status = 0;
        m_statusText.reset();
        m_errorBuffer[0] = '\0';
    }

    bool configure(std::string_view headers, std::string_view body) {
        CURL* easy = m_easy.get();
        const SessionSettings& settings = *m_settings;
        curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
        // NOSIGNAL stops libcurl from using signals, which matters when requests run on several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
        // Only http and https may be used, for the first address and for every redirect.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings.timeouts.connect.count()));
        // A transfer slower than 1 byte per second for the stall time ends as failed.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.timeouts.stall.count()));
        settings.cookies->attach(easy);
        if (!settings.userAgent.empty())
            curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
        switch (settings.access) {
        case InternetAccess::Direct:
            // An empty proxy turns proxies off even when the environment names one.
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
            break;
        case InternetAccess::NamedProxy:
            curl_easy_setopt(easy, CURLOPT_PROXY, settings.proxy.c_str());
            break;
        case InternetAccess::Preconfig:
        case InternetAccess::PreconfigNoAutoProxy:
            // The system's configuration: libcurl follows the proxy environment variables.
            curl_easy_setopt(easy, CURLOPT_PROXY, nullptr);
            break;
        }

        CurlList list;
        // Splits headers at CRLF and also takes a last line without one: "A: 1\r\nB: 2" gives two
        // entries; empty lines are skipped.
        std::size_t at = 0;
        while (at < headers.size()) {
            std::size_t end = headers.find("\r\n", at);
            std::string line(headers.substr(at, end == std::string_view::npos ? end : end - at));
            at = end == std::string_view::npos ? headers.size() : end + 2;
            if (!line.empty())
                list.reset(curl_slist_append(list.release(), line.c_str()));
        }
        // Portal servers answer at once; waiting for "100 Continue" would only slow large posts.
        list.reset(curl_slist_append(list.release(), "Expect:"));
        if (!list)
            return fail(CURLE_OUT_OF_MEMORY, "Out of memory.");
        // libcurl reads this list during the transfer, so it is kept as a member until the next
        // configure replaces it.
        m_headers = std::move(list);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers.get());

        // Reset before the verb is chosen, so only a verb other than GET or POST ends up as a
        // custom request.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        if (m_verb == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            // The size is set before the copy, so libcurl copies body.size() bytes, zero bytes
            // included, and the temporary string may go at once.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, std::string(body).c_str());
            if (m_verb != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_verb.c_str());
        }

        // Set only when a user name was given; CURLAUTH_ANY lets libcurl pick a method the server
        // or proxy offers.
        if (!m_server.first.empty()) {
            curl_easy_setopt(easy, CURLOPT_USERNAME, m_server.first.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, m_server.second.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        }
        if (!m_proxy.first.empty()) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, m_proxy.first.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, m_proxy.second.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        }

        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlRequest::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlRequest::onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        return true;
    }

    // Lets the transfer run for a moment, waiting briefly for the network when it made no
    // progress. False when the request was cancelled.
    bool step() {
        // A null cancel pointer means the request cannot be cancelled.
        if (m_cancel && m_cancel->load())
            return fail(CURLE_ABORTED_BY_CALLBACK, "The request was cancelled.");
        std::size_t pendingBefore = m_pending.size();
        bool startedBefore = m_bodyStarted;
        int running = 0;
        CURLMcode code = curl_multi_perform(m_multi.get(), &running);
        if (code != CURLM_OK)
            return fail(CURLE_FAILED_INIT, curl_multi_strerror(code));
        int queued = 0;
        // Drains every queued message; only this request's DONE message counts, and its result
        // waits in m_result for send or read to report.
        while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy.get()) {
                m_done = true;
                m_result = message->data.result;
            }
        }
        bool progressed =
            m_done || m_paused || m_pending.size() != pendingBefore || m_bodyStarted != startedBefore;
        // Waiting only when nothing changed keeps ready data from being held back by the poll.
        if (!progressed)
            curl_multi_poll(m_multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
        // A failed transfer still returns true: it shows through m_done and m_result.
        return true;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* request = static_cast<CurlRequest*>(self);
        std::string_view line(data, size * count);
        if (isHeader(line, "Set-Cookie"))
            request->m_cookiesChanged = true;
        if (line.starts_with("HTTP/")) {
            // "HTTP/1.1 404 Not Found\r\n": a new status line (after a redirect or a challenge)
            // replaces the one before.
            request->m_statusText.reset();
            std::size_t code = line.find(' ');
            // Example: in "HTTP/1.1 404 Not Found\r\n" the spaces are at 8 and 12, giving "Not
            // Found"; "HTTP/2 200\r\n" has no second space and leaves no text.
            std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
            if (reason != std::string_view::npos) {
                std::string_view text = line.substr(reason + 1);
                while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
                    text.remove_suffix(1);
                request->m_statusText = std::string(text);
            }
        }
        // Any other count would make libcurl abort the transfer.
        return size * count;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self) {
        auto* request = static_cast<CurlRequest*>(self);
        // The first body byte ends send's loop.
        request->m_bodyStarted = true;
        // Checked before appending, so up to one chunk beyond kMaxPending may be held; once the
        // limit is reached the chunk is refused with PAUSE, and libcurl hands it over again when
        // read resumes the transfer.
        if (request->m_pending.size() - request->m_pendingAt >= kMaxPending) {
            request->m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        request->m_pending.append(data, size * count);
        return size * count;
    }

    // Always false, so callers can return fail(...) directly.
    bool fail(int code, std::string text) {
        m_failure = {code, std::move(text)};
        return false;
    }
    bool failWith(CURLcode code) {
        // libcurl's own message in the error buffer is used when it wrote one; otherwise the
        // code's general text.
        return fail(code,
                    m_errorBuffer[0] ? std::string(m_errorBuffer) : std::string(curl_easy_strerror(code)));
    }

    std::shared_ptr<const SessionSettings> m_settings;
    std::string m_url;
    std::string m_verb;
    const std::atomic<bool>* m_cancel;
    CurlEasy m_easy;
    CurlMulti m_multi;
    CurlList m_headers;
    std::pair<std::string, std::string> m_server;
    std::pair<std::string, std::string> m_proxy;
    // libcurl writes here during the transfer, so it lives as long as the easy handle.
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    bool m_added = false;
    bool m_cookiesChanged = false;
    bool m_bodyStarted = false;
    bool m_paused = false;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
    int m_status = 0;
    std::optional<std::string> m_statusText;
    std::string m_pending;
    // Read position in m_pending: bytes before it have been handed out.
    std::size_t m_pendingAt = 0;
    InternetFailure m_failure;
};

class CurlConnection : public InternetConnection {
public:
    // Holds only the host and port; each openRequest makes fresh easy and multi handles.
    CurlConnection(std::shared_ptr<const SessionSettings> settings, std::string host, int port)
        : m_settings(std::move(settings)), m_host(std::move(host)), m_port(port) {}

    Result<std::unique_ptr<HttpRequest>> openRequest(std::string_view verb, std::string_view target,
                                                     const std::atomic<bool>* cancel) override {
        CurlEasy easy(curl_easy_init());
        CurlMulti multi(curl_multi_init());
        if (!easy || !multi)
            return Error{"The HTTP client could not make a request."};
        bool ipv6 = m_host.find(':') != std::string::npos;
        std::string url = "http://" + (ipv6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port);
        if (!target.starts_with('/'))
            url += '/';
        url += escapeTarget(target);
        CurlUrl check(curl_url());
        // Parsing the built address here makes a bad host fail at open rather than at send.
        if (!check || curl_url_set(check.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
            return Error{"The address " + url + " is not valid."};
        return std::unique_ptr<HttpRequest>(std::make_unique<CurlRequest>(
            m_settings, std::move(url), std::string(verb), cancel, std::move(easy), std::move(multi)));
    }

private:
    std::shared_ptr<const SessionSettings> m_settings;
    std::string m_host;
    int m_port;
};

class CurlSession : public InternetSession {
public:
    explicit CurlSession(std::shared_ptr<const SessionSettings> settings) : m_settings(std::move(settings)) {}

    Result<std::unique_ptr<InternetConnection>> connect(std::string_view host, int port) override {
        if (host.empty())
            return Error{"No server was named."};
        // Ports outside 1 to 65535, such as 0, are refused here.
        if (port <= 0 || port > 65535)
            return Error{"The port " + std::to_string(port) + " of " + std::string(host) + " is not valid."};
        return std::unique_ptr<InternetConnection>(
            std::make_unique<CurlConnection>(m_settings, std::string(host), port));
    }

private:
    std::shared_ptr<const SessionSettings> m_settings;
};

} // namespace

CurlInternet::CurlInternet() : CurlInternet(Timeouts{}, CurlCookieJar::userFile()) {}

CurlInternet::CurlInternet(Timeouts timeouts, std::filesystem::path cookieFile) : m_timeouts(timeouts) {
    // libcurl is set up before the jar, whose constructor already makes share and easy handles.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_cookies = std::make_shared<CurlCookieJar>(std::move(cookieFile));
}

CurlInternet::~CurlInternet() {
    // The jar goes while libcurl is still set up, unless a session still uses it.
    m_cookies.reset();
    curl_global_cleanup();
}

std::unique_ptr<InternetSession> CurlInternet::open(std::string_view userAgent, InternetAccess access,
                                                    std::string_view proxy) {
    auto settings = std::make_shared<SessionSettings>();
    settings->userAgent = userAgent;
    settings->access = access;
    settings->timeouts = m_timeouts;
    settings->cookies = m_cookies;
    // Only a named proxy is checked, and it must parse as a host, or no session is made; with
    // other access kinds the proxy text is not used.
    if (access == InternetAccess::NamedProxy) {
        if (!hostOf(proxy))
            return nullptr;
        settings->proxy = proxy;
    }
    return std::make_unique<CurlSession>(std::move(settings));
}

bool CurlInternet::connectedState(std::string_view address) {
    auto target = hostOf(address);
    if (!target)
        return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // A name that does not resolve counts as not connected.
    if (getaddrinfo(target->host.c_str(), target->port.c_str(), &hints, &found) != 0)
        return false;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    // Connecting a datagram socket sends nothing: it only asks the kernel for a route.
    for (addrinfo* a = found; a; a = a->ai_next) {
        std::unique_ptr<int, FdCloser> fd(new int(socket(a->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0)));
        // The first address with a route wins; each socket is closed when its holder goes, whether
        // or not it connected.
        if (*fd >= 0 && ::connect(*fd, a->ai_addr, a->ai_addrlen) == 0)
            return true;
    }
    return false;
}

bool CurlInternet::checkConnection(std::string_view address) {
    CurlEasy easy(curl_easy_init());
    if (!easy)
        return false;
    std::string url(address);
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    // CONNECT_ONLY makes libcurl connect and stop without sending a request; the empty proxy
    // forces a direct connection, and the probe timeout bounds the wait.
    curl_easy_setopt(easy.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.probe.count()));
    return curl_easy_perform(easy.get()) == CURLE_OK;
}

// Nothing to do here: it reports success for any address.
bool CurlInternet::goOnline(std::string_view) {
    return true;
}

std::vector<HttpCookie> CurlInternet::cookiesFor(std::string_view address) {
    // Reads the jar the sessions share, so it sees the cookies their replies set.
    return m_cookies->cookiesFor(address);
}

} // namespace tolva::platform
