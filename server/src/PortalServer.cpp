/*
 * Runs the portal over one cpp-httplib server. start prepares the data folder, opens the store to
 * clear expired sessions and stale sign-in counts, binds the listener and works out the address
 * handed to pages, then registers every route through Routes; run must follow a successful start.
 * Each route logs its request, reads a POST body within its path's limit, runs its handler and
 * releases the thread's store connection. Pre-routing and 100-continue handlers refuse badly
 * framed or oversized requests before their bodies are read. The error handler logs requests no
 * route took and gives an empty 404 the portal's not-found page.
 */
#include "PortalServer.h"
#include "TestFiles.h"

#include "Accounts.h"
#include "BookmarkHtml.h"
#include "Favourites.h"
#include "FormData.h"
#include "HttpLimits.h"
#include "Notifications.h"
#include "Operations.h"
#include "Pages.h"
#include "Reply.h"
#include "Sessions.h"
#include "SignInLimits.h"
#include "Text.h"

#include <httplib.h>

#include <functional>

namespace tolva::server {

namespace {

// Threads serve connections, and a kept-alive connection holds its thread.
constexpr std::size_t kThreads = 64;
// One kept-alive connection may carry this many requests before the server closes it.
constexpr std::size_t kMaxRequestsPerConnection = 100000;

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kHtmlType = "text/html; charset=utf-8";
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

// Everything after the first "?": "/servlet/my?a=1&b=2" gives "a=1&b=2", and a target with no "?"
// gives an empty view.
std::string_view rawQuery(const std::string& target) {
    std::size_t mark = target.find('?');
    return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
}

// Makes caches check back with the server each time instead of reusing a stored servlet or account
// reply.
void noCache(httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
}

} // namespace

PortalServer::PortalServer() : m_http(std::make_unique<httplib::Server>()) {}

PortalServer::~PortalServer() = default;

std::string PortalServer::start(const ServerOptions& options) {
    std::error_code error;
    // The downloads folder is created first, together with any missing data folder above it,
    // because the download area reads from it.
    std::filesystem::create_directories(options.dataFolder / "downloads", error);
    if (error)
        return "cannot create " + (options.dataFolder / "downloads").string() + ": " + error.message();
    std::string database =
        options.database.empty() ? (options.dataFolder / "portal.sqlite").string() : options.database;
    if (std::string problem = m_database.open(database); !problem.empty())
        return problem;
    // Both clean-ups use the connection the starting thread took; it is released before a failure
    // is reported, so the listener never holds one.
    bool cleared =
        removeExpiredSessions(m_database.connection()) && removeStaleSignInFailures(m_database.connection());
    // The listening thread never answers a request: it keeps no connection.
    m_database.release();
    if (!cleared)
        return "cannot clear expired sessions and sign-in counts out of the store";
    if (!options.logFile.empty()) {
        if (std::string problem = m_log.open(options.logFile); !problem.empty())
            return problem;
    }

    // Each pool thread serves one connection at a time, so these 64 threads bound how many clients
    // are served together.
    m_http->new_task_queue = [] {
        return new httplib::ThreadPool(kThreads);
    };
    m_http->set_keep_alive_max_count(kMaxRequestsPerConnection);
    m_http->set_keep_alive_timeout(5);
    m_http->set_read_timeout(10, 0);
    m_http->set_write_timeout(10, 0);
    // Bodies are limited as they are read (see HttpLimits); this only bounds
    // what the library itself reads of a declared length.
    m_http->set_payload_max_length(kMaxDiscardedBody);
    m_http->set_tcp_nodelay(true);

    // Port 0 lets the system choose a free port; m_port records the port actually bound, for
    // listeningAddress and the base address.
    if (options.port == 0) {
        m_port = m_http->bind_to_any_port(options.host);
        if (m_port <= 0)
            return "cannot listen on " + options.host;
    } else {
        if (!m_http->bind_to_port(options.host, options.port))
            return "cannot listen on " + options.host + ":" + std::to_string(options.port);
        m_port = options.port;
    }
    m_host = options.host;

    // Addresses handed out (configuration, share links, pages) must work from
    // this machine: a wildcard listener is reached through loopback.
    std::string reachable = m_host;
    if (reachable.empty() || reachable == "0.0.0.0")
        reachable = "127.0.0.1";
    else if (reachable == "::")
        reachable = "[::1]";
    else if (reachable.find(':') != std::string::npos)
        reachable = "[" + reachable + "]";
    std::string baseAddress = "http://" + reachable + ":" + std::to_string(m_port);

    m_downloads = std::make_unique<Downloads>(
        std::vector<std::filesystem::path>{options.dataFolder / "downloads", options.builtDownloads},
        baseAddress);
    m_trustedProxy = options.trustedProxy;
    m_portal = std::make_unique<PortalContext>(
        PortalContext{m_database, baseAddress, options.passwordIterations, options.mailFolder});
    // cpp-httplib tries routes in the order they were added, so these come ahead of the catch-all
    // patterns that addRoutes registers.
    addTestFileRoutes(*m_http, options.dataFolder / "files");
    addTestPageRoutes(*m_http, options.dataFolder / "pages");
    addRoutes();
    return {};
}

std::string PortalServer::listeningAddress() const {
    // An IPv6 host is bracketed so its colons are not taken for the port separator: "::1" gives
    // "[::1]:40123".
    std::string host = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
    return host + ":" + std::to_string(m_port);
}

bool PortalServer::run() {
    return m_http->listen_after_bind();
}

void PortalServer::stop() {
    m_http->stop();
}

namespace {

// Every handler gets the request's body as read (and limited) here; GET and
// HEAD requests have none.
using Handler = std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;

// Requests are logged before they are answered, so that whoever got a reply
// finds its request in the log.
//
// A request's thread holds a connection of the store from its first use to
// the end of the request, and then gives it back for the next request.
class Routes {
public:
    Routes(httplib::Server& http, RequestLog& log, Database& database)
        : m_http(http), m_log(log), m_database(database) {}

    // The request is logged with no body and the handler gets an empty body; afterwards the store
    // connection the handler may have taken goes back.
    void get(const std::string& pattern, Handler handler) {
        m_http.Get(pattern, [&log = m_log, &database = m_database, handler](const httplib::Request& req,
                                                                            httplib::Response& res) {
            log.write(req.method, req.target, {});
            handler(req, {}, res);
            database.release();
        });
    }

    void post(const std::string& pattern, Handler handler) {
        m_http.Post(pattern, [&log = m_log, &database = m_database,
                              handler](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) {
            std::string body;
            // The body is read up to the limit for this path; a refused body is still logged
            // before the refusal is sent.
            auto refusal = readBody(req, reader, bodyLimit(req.path), body);
            log.write(req.method, req.target, body);
            // A refused request never reaches the handler, so it has taken no store connection and
            // none is released.
            if (refusal) {
                refuse(res, *refusal);
                return;
            }
            handler(req, body, res);
            database.release();
        });
    }

    // The one handler is copied into two routes, so GET and POST of the pattern run the same code.
    void both(const std::string& pattern, const Handler& handler) {
        get(pattern, handler);
        post(pattern, handler);
    }

private:
    httplib::Server& m_http;
    RequestLog& m_log;
    Database& m_database;
};

void setCookies(httplib::Response& res, const std::vector<std::string>& cookies) {
    // Each cookie becomes its own Set-Cookie header.
    for (const std::string& cookie : cookies)
        res.set_header("Set-Cookie", cookie);
}

} // namespace

void PortalServer::addRoutes() {
    Routes http(*m_http, m_log, m_database);
    PortalContext& portal = *m_portal;
    const Downloads& downloads = *m_downloads;

    const std::string& proxy = m_trustedProxy;
    // The client's address: behind the trusted proxy, the one it names.
    auto clientAddress = [&proxy](const httplib::Request& req) {
        // X-Real-IP is believed only on requests from the configured proxy address; any other
        // peer, or the proxy without that header, is known by its socket address.
        if (!proxy.empty() && req.remote_addr == proxy && req.has_header("X-Real-IP"))
            return req.get_header_value("X-Real-IP");
        return req.remote_addr;
    };
    auto pageRequest = [&portal, &downloads, clientAddress](const httplib::Request& req,
                                                            const std::string& body) {
        // The PageRequest takes the thread's store connection here, which the route wrapper
        // releases after the page is sent.
        PageRequest page{portal.baseAddress,
                         {},
                         req.get_header_value("Cookie"),
                         portal.database.connection(),
                         downloads,
                         req.method == "POST",
                         clientAddress(req),
                         portal.passwordIterations,
                         portal.mailFolder};
        httplib::Params form;
        // Only form-encoded POST bodies are parsed; any other POST adds just its query parameters.
        if (req.method == "POST" && req.get_header_value("Content-Type").starts_with(kFormType))
            httplib::detail::parse_query_text(body, form);
        // Pages show what they are given: whatever is not text goes here.
        for (const httplib::Params* params : {&req.params, static_cast<const httplib::Params*>(&form)}) {
            for (const auto& [name, value] : *params)
                page.params.emplace(utf8Text(name), utf8Text(value));
        }
        return page;
    };
    auto sendPage = [](httplib::Response& res, const Page& page) {
        res.status = page.status;
        setCookies(res, page.cookies);
        res.set_content(page.html, kHtmlType);
    };

    http.both(std::string(kServletPath), [&portal, clientAddress](const httplib::Request& req,
                                                                  const std::string& body,
                                                                  httplib::Response& res) {
        // A non-empty body holds the form, and otherwise the query string does, so "GET ?a=1" and
        // a POST body "a=1" reach runOperation alike.
        std::string_view text = !body.empty() ? std::string_view(body) : rawQuery(req.target);
        FormData form = FormData::parse(text);
        OperationReply reply =
            runOperation(portal, OperationRequest{form, clientAddress(req), req.get_header_value("Cookie")});
        noCache(res);
        setCookies(res, reply.cookies);
        res.set_content(reply.body, kTextType);
    });

    http.get("/servlet/search0", [pageRequest, sendPage](const httplib::Request& req, const std::string& body,
                                                         httplib::Response& res) {
        sendPage(res, searchPage(pageRequest(req, body)));
    });

    // Favourites import (POST of a bookmark file) and export (GET), for the
    // signed-in account only.
    http.get(R"(/servlet/fav/([^/]+))",
             [&portal](const httplib::Request& req, const std::string&, httplib::Response& res) {
                 // Export is allowed only when the request's session cookie belongs to the uid in
                 // the path; any other caller gets 403 and the invalid-id reply.
                 Connection& db = portal.database.connection();
                 std::string uid = req.matches[1];
                 noCache(res);
                 if (!isSignedInAs(db, req.get_header_value("Cookie"), uid)) {
                     res.status = 403;
                     res.set_content(errorReply(kInvalidId), kTextType);
                     return;
                 }
                 res.set_content(writeBookmarkFile(publicTree(db, uid)), kHtmlType);
             });
    http.post(R"(/servlet/fav/([^/]+))", [&portal](const httplib::Request& req, const std::string& body,
                                                   httplib::Response& res) {
        Connection& db = portal.database.connection();
        std::string uid = req.matches[1];
        noCache(res);
        // Without the account's session the import stops before the body is parsed or the store is
        // written.
        if (!isSignedInAs(db, req.get_header_value("Cookie"), uid)) {
            res.set_content(errorReply(kInvalidId), kTextType);
            return;
        }
        // Read before anything is written: the store is held only while the entries go in.
        BookmarkFile file = parseBookmarkFile(body);
        if (!file.problem.empty()) {
            res.set_content(errorReply(file.problem), kTextType);
            return;
        }
        // "?cat=N" imports into one of the user's categories; without it, into the top level.
        std::int64_t into = 0;
        if (req.has_param("cat")) {
            const std::string cat = req.get_param_value("cat");
            char* end = nullptr;
            const long long parsed = std::strtoll(cat.c_str(), &end, 10);
            if (cat.empty() || *end != '\0' || parsed < 0) {
                res.set_content(errorReply(kNoEntries), kTextType);
                return;
            }
            into = parsed;
        }
        // On success the reply carries the number of entries added, as "N\n"; an empty result is
        // answered as a server error.
        auto added = addTree(db, uid, file.entries, into);
        res.set_content(added ? okReply(std::to_string(*added) + "\n") : errorReply(kServerError), kTextType);
    });

    // The reporting server's services, also found under the base path where
    // earlier configurations put them.
    for (std::string prefix : {std::string(kReportingPath), std::string(kBasePath)}) {
        http.post(prefix + "notify",
                  [&portal](const httplib::Request& req, const std::string& body, httplib::Response& res) {
                      // A poll body that does not parse gets 400 before the store is used.
                      auto poll = parseNotificationPoll(body);
                      noCache(res);
                      if (!poll) {
                          res.status = 400;
                          res.set_content(errorReply("malformed notification request"), kTextType);
                          return;
                      }
                      res.set_content(notificationReply(portal.database.connection(), *poll,
                                                        req.get_header_value("Cookie")),
                                      kTextType);
                  });

        http.get(prefix + "update", [](const httplib::Request&, const std::string&, httplib::Response& res) {
            noCache(res);
            res.set_content("OK\n", kTextType);
        });

        // Account information for the identity token ("t="), or for a user id
        // ("uid=") when the request carries that account's session.
        http.get(prefix + "account.htm",
                 [&portal](const httplib::Request& req, const std::string&, httplib::Response& res) {
                     Connection& db = portal.database.connection();
                     std::optional<UserRecord> user;
                     // The token is tried first; the uid is used only when no token matched and
                     // the cookie's session belongs to that same uid.
                     if (req.has_param("t"))
                         user = findUserByToken(db, req.get_param_value("t"));
                     if (!user && req.has_param("uid") &&
                         isSignedInAs(db, req.get_header_value("Cookie"), req.get_param_value("uid")))
                         user = findUser(db, req.get_param_value("uid"));
                     noCache(res);
                     if (!user) {
                         res.status = 404;
                         res.set_content(errorReply(kInvalidId), kTextType);
                         return;
                     }
                     // The reply is name=value lines, one a line, with timeout fixed at 25.
                     res.set_content("communityName=" + user->community + "\nmail=" + user->email +
                                         "\nnetphoneNum=" + user->phone + "\ntimeout=25\n",
                                     kTextType);
                 });
    }

    // matches[1] is the path after the prefix: "/z1000/tolvamain.htm" asks portalPage for
    // "tolvamain.htm", and a path it has no page for gets the not-found page.
    auto pages = [pageRequest, sendPage](const httplib::Request& req, const std::string& body,
                                         httplib::Response& res) {
        PageRequest request = pageRequest(req, body);
        auto page = portalPage(std::string(req.matches[1]), request);
        sendPage(res, page ? *page : notFoundPage(request));
    };
    // These catch-all patterns are added after the notify, update and account routes, so those
    // more specific routes are matched first.
    for (std::string prefix : {std::string(kBasePath), std::string(kReportingPath)})
        http.both(prefix + "(.*)", pages);

    http.get(std::string(kDownloadPath) + "(.*)",
             [&downloads](const httplib::Request& req, const std::string&, httplib::Response& res) {
                 // The path below the download prefix names the file; the found content is moved
                 // into the reply rather than copied.
                 auto file = downloads.find(std::string(req.matches[1]));
                 if (!file) {
                     res.status = 404;
                     res.set_content(errorReply("file not found"), kTextType);
                     return;
                 }
                 res.set_content(std::move(file->content), file->contentType);
             });

    http.get("/", [&portal](const httplib::Request&, const std::string&, httplib::Response& res) {
        // The redirect goes to the reachable base address, so a wildcard listener still sends
        // browsers to loopback.
        res.set_redirect(portal.baseAddress + std::string(kBasePath) + "tolvamain.htm");
    });

    // Every other POST is read (within its limit) too, so that its body is
    // never taken for the next request, and then not found.
    http.post(".*", [pageRequest, sendPage](const httplib::Request& req, const std::string& body,
                                            httplib::Response& res) {
        sendPage(res, notFoundPage(pageRequest(req, body)));
    });

    // Requests the server will not read are refused before their body is touched.
    m_http->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // Unhandled lets routing go on; Handled sends the refusal without reading the body.
        auto refusal = framingRefusal(req);
        if (!refusal)
            return httplib::Server::HandlerResponse::Unhandled;
        refuse(res, *refusal);
        return httplib::Server::HandlerResponse::Handled;
    });
    // A client that waits for "100 Continue" hears the refusal before it sends the body.
    m_http->set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
        auto refusal = framingRefusal(req);
        // The declared length is checked against the same per-path limit that readBody applies, so
        // an oversized body is refused before the client sends it.
        if (!refusal && declaredLength(req) > bodyLimit(req.path))
            refusal = Refusal{413, "The request is too large"};
        // Returning 100 lets the client send its body; any other status is sent instead as the
        // final reply.
        if (!refusal)
            return 100;
        res.status = refusal->status;
        res.set_content(errorReply(refusal->text), kTextType);
        return refusal->status;
    });

    m_http->set_error_handler([this, pageRequest](const httplib::Request& req, httplib::Response& res) {
        // Requests no route took have not been logged yet.
        if (req.matches.empty())
            m_log.write(req.method, req.target, req.body);
        // Only an empty 404 gets the portal's not-found page, so a handler's own 404 body, as the
        // download and account routes write, is kept; the connection pageRequest took is then
        // released.
        if (res.status == 404 && res.body.empty()) {
            Page page = notFoundPage(pageRequest(req, {}));
            res.set_content(page.html, kHtmlType);
            m_database.release();
        }
    });
}

} // namespace tolva::server
