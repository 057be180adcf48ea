#pragma once

#include "Database.h"
#include "Downloads.h"
#include "PasswordHash.h"
#include "Portal.h"
#include "RequestLog.h"

#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace tolva::server {

struct ServerOptions {
    std::string host;
    int port = 0; // 0 = any free port
    std::filesystem::path dataFolder;
    // Where the store is (see Database::open); empty: portal.sqlite in dataFolder.
    std::string database;
    std::string logFile; // empty = no request log
    // Rounds of PBKDF2 for new password hashes.
    std::int64_t passwordIterations = kDefaultPasswordIterations;
    // A reverse proxy (nginx) in front of the server: requests from this
    // address name the client's own in their X-Real-IP header.
    std::string trustedProxy;
    // The users' Maildir folders, FOLDER/<mailbox>, shown and written by the web mail; empty: it
    // shows sample messages.
    std::filesystem::path mailFolder;
    // Where the build left the download area (beside the executable).
    std::filesystem::path builtDownloads;
};

// The portal on one HTTP listener: pages below the base path, the servlets,
// the download area, the notification poll, the keep-alive address and the
// account information.
class PortalServer {
public:
    PortalServer();
    ~PortalServer();
    PortalServer(const PortalServer&) = delete;
    PortalServer& operator=(const PortalServer&) = delete;

    // Opens the data folder and binds the listener; empty text on success.
    std::string start(const ServerOptions& options);
    // "127.0.0.1:40123": the address actually bound.
    std::string listeningAddress() const;
    // Serves until stop(); runs on the calling thread.
    bool run();
    // Any thread.
    void stop();

private:
    void addRoutes();

    std::unique_ptr<httplib::Server> m_http;
    Database m_database;
    RequestLog m_log;
    std::unique_ptr<Downloads> m_downloads;
    std::unique_ptr<PortalContext> m_portal;
    std::string m_host;
    int m_port = 0;
    std::string m_trustedProxy;
};

} // namespace tolva::server
