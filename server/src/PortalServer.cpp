#include "PortalServer.h"

#include "Accounts.h"
#include "BookmarkHtml.h"
#include "FormData.h"
#include "Notifications.h"
#include "Operations.h"
#include "Pages.h"
#include "Reply.h"

#include <httplib.h>

namespace tolva::server {

namespace {

// Every request body is small except a bookmark upload.
constexpr std::size_t kMaxBody = 2u << 20;
// Threads serve connections, and a kept-alive connection holds its thread.
constexpr std::size_t kThreads = 64;
constexpr std::size_t kMaxRequestsPerConnection = 100000;

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kHtmlType = "text/html; charset=utf-8";

std::string_view rawQuery(const std::string& target) {
    std::size_t mark = target.find('?');
    return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
}

void noCache(httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
}

} // namespace

PortalServer::PortalServer() : m_http(std::make_unique<httplib::Server>()) {}

PortalServer::~PortalServer() = default;

std::string PortalServer::start(const ServerOptions& options) {
    std::error_code error;
    std::filesystem::create_directories(options.dataFolder / "downloads", error);
    if (error)
        return "cannot create " + (options.dataFolder / "downloads").string() + ": " + error.message();
    if (std::string problem = m_database.open((options.dataFolder / "portal.sqlite").string());
        !problem.empty())
        return problem;
    if (!options.logFile.empty()) {
        if (std::string problem = m_log.open(options.logFile); !problem.empty())
            return problem;
    }

    m_http->new_task_queue = [] {
        return new httplib::ThreadPool(kThreads);
    };
    m_http->set_keep_alive_max_count(kMaxRequestsPerConnection);
    m_http->set_keep_alive_timeout(5);
    m_http->set_read_timeout(10, 0);
    m_http->set_write_timeout(10, 0);
    m_http->set_payload_max_length(kMaxBody);
    m_http->set_tcp_nodelay(true);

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
    m_portal = std::make_unique<PortalContext>(PortalContext{m_database, baseAddress, m_signIns});
    addRoutes();
    return {};
}

std::string PortalServer::listeningAddress() const {
    std::string host = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
    return host + ":" + std::to_string(m_port);
}

bool PortalServer::run() {
    return m_http->listen_after_bind();
}

void PortalServer::stop() {
    m_http->stop();
}

void PortalServer::addRoutes() {
    // Requests are logged before they are answered, so that whoever got a
    // reply finds its request in the log.
    struct LoggedServer {
        httplib::Server& http;
        RequestLog& log;
        void Get(const std::string& pattern, httplib::Server::Handler handler) {
            http.Get(pattern, wrap(std::move(handler)));
        }
        void Post(const std::string& pattern, httplib::Server::Handler handler) {
            http.Post(pattern, wrap(std::move(handler)));
        }
        httplib::Server::Handler wrap(httplib::Server::Handler handler) {
            if (!log.active())
                return handler;
            return [&log = log, handler](const httplib::Request& req, httplib::Response& res) {
                log.write(req.method, req.target, req.body);
                handler(req, res);
            };
        }
    };
    LoggedServer http{*m_http, m_log};
    PortalContext& portal = *m_portal;
    const Downloads& downloads = *m_downloads;

    auto pageRequest = [&portal, &downloads](const httplib::Request& req) {
        PageRequest page{
            portal.baseAddress, {}, req.get_header_value("Cookie"), portal.database.connection(), downloads};
        page.params.insert(req.params.begin(), req.params.end());
        page.isPost = req.method == "POST";
        return page;
    };
    auto sendPage = [](httplib::Response& res, const Page& page) {
        res.status = page.status;
        if (!page.cookie.empty())
            res.set_header("Set-Cookie", page.cookie);
        res.set_content(page.html, kHtmlType);
    };

    auto servlet = [&portal](const httplib::Request& req, httplib::Response& res) {
        std::string_view text =
            req.method == "POST" && !req.body.empty() ? std::string_view(req.body) : rawQuery(req.target);
        FormData form = FormData::parse(text);
        OperationReply reply = runOperation(portal, OperationRequest{form, req.remote_addr});
        noCache(res);
        if (!reply.cookie.empty())
            res.set_header("Set-Cookie", reply.cookie);
        res.set_content(reply.body, kTextType);
    };
    http.Get(std::string(kServletPath), servlet);
    http.Post(std::string(kServletPath), servlet);

    http.Get("/servlet/search0",
             [pageRequest, sendPage](const httplib::Request& req, httplib::Response& res) {
                 sendPage(res, searchPage(pageRequest(req)));
             });

    // Favourites import (POST of a bookmark file) and export (GET).
    http.Get(R"(/servlet/fav/([^/]+))", [&portal](const httplib::Request& req, httplib::Response& res) {
        Connection& db = portal.database.connection();
        std::string uid = req.matches[1];
        if (!userExists(db, uid)) {
            res.status = 404;
            res.set_content(errorReply(kInvalidId), kTextType);
            return;
        }
        noCache(res);
        res.set_content(exportBookmarks(db, uid), kHtmlType);
    });
    http.Post(R"(/servlet/fav/([^/]+))", [&portal](const httplib::Request& req, httplib::Response& res) {
        Connection& db = portal.database.connection();
        std::string uid = req.matches[1];
        if (!userExists(db, uid)) {
            res.set_content(errorReply(kInvalidId), kTextType);
            return;
        }
        auto added = importBookmarks(db, uid, req.body);
        res.set_content(added ? okReply(std::to_string(*added) + "\n") : errorReply(kServerError), kTextType);
    });

    // The reporting server's services, also found under the base path where
    // earlier configurations put them.
    for (std::string prefix : {std::string(kReportingPath), std::string(kBasePath)}) {
        http.Post(prefix + "notify", [&portal](const httplib::Request& req, httplib::Response& res) {
            auto poll = parseNotificationPoll(req.body);
            noCache(res);
            if (!poll) {
                res.status = 400;
                res.set_content(errorReply("malformed notification request"), kTextType);
                return;
            }
            res.set_content(notificationReply(portal.database.connection(), *poll), kTextType);
        });

        http.Get(prefix + "update", [](const httplib::Request&, httplib::Response& res) {
            noCache(res);
            res.set_content("OK\n", kTextType);
        });

        // Account information for the identity token ("t=", or a user id as "uid=").
        http.Get(prefix + "account.htm", [&portal](const httplib::Request& req, httplib::Response& res) {
            Connection& db = portal.database.connection();
            std::optional<UserRecord> user;
            if (req.has_param("t"))
                user = findUserByToken(db, req.get_param_value("t"));
            if (!user && req.has_param("uid"))
                user = findUser(db, req.get_param_value("uid"));
            noCache(res);
            if (!user) {
                res.status = 404;
                res.set_content(errorReply(kInvalidId), kTextType);
                return;
            }
            res.set_content("communityName=" + user->community + "\nmail=" + user->email +
                                "\nnetphoneNum=" + user->phone + "\ntimeout=25\n",
                            kTextType);
        });
    }

    auto pages = [pageRequest, sendPage](const httplib::Request& req, httplib::Response& res) {
        PageRequest request = pageRequest(req);
        auto page = portalPage(std::string(req.matches[1]), request);
        sendPage(res, page ? *page : notFoundPage(request));
    };
    for (std::string prefix : {std::string(kBasePath), std::string(kReportingPath)}) {
        http.Get(prefix + "(.*)", pages);
        http.Post(prefix + "(.*)", pages);
    }

    http.Get(std::string(kDownloadPath) + "(.*)",
             [&downloads](const httplib::Request& req, httplib::Response& res) {
                 auto file = downloads.find(std::string(req.matches[1]));
                 if (!file) {
                     res.status = 404;
                     res.set_content(errorReply("file not found"), kTextType);
                     return;
                 }
                 res.set_content(std::move(file->content), file->contentType);
             });

    http.Get("/", [&portal](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(portal.baseAddress + std::string(kBasePath) + "tolvamain.htm");
    });

    m_http->set_error_handler(
        [this, pageRequest, sendPage](const httplib::Request& req, httplib::Response& res) {
            // Requests no route took have not been logged yet.
            if (req.matches.empty())
                m_log.write(req.method, req.target, req.body);
            if (res.status == 404 && res.body.empty()) {
                Page page = notFoundPage(pageRequest(req));
                res.set_content(page.html, kHtmlType);
            }
        });
}

} // namespace tolva::server
