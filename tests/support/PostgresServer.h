#pragma once

#include "support/FreePort.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tolva::testing {

// A PostgreSQL server of the test's own: a fresh cluster in a temporary folder, listening on a
// free loopback port, stopped and removed with this object. PostgreSQL refuses to run as root, so
// a test run as root runs the server as the "postgres" account that Debian's package creates.
class PostgresServer {
public:
    PostgresServer() {
        m_bin = findBinaries();
        if (m_bin.empty()) {
            m_error = "PostgreSQL's programs (initdb, pg_ctl) are not installed.";
            return;
        }
        if (!prepareAccount())
            return;
        const std::string data = (m_folder.path() / "data").string();
        if (run({m_bin + "/initdb", "-D", data, "-U", "tolva", "--auth=trust", "-E", "UTF8", "--no-sync",
                 "--no-instructions"}) != 0) {
            m_error = "initdb failed; see " + (m_folder.path() / "initdb.log").string();
            return;
        }
        // Another process may take the port between our probe and the server's bind: try again.
        for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
            int port = freeLoopbackPort();
            std::string options = "-p " + std::to_string(port) + " -k " + m_folder.path().string() +
                                  " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                                  " -c full_page_writes=off";
            if (run({m_bin + "/pg_ctl", "-D", data, "-o", options, "-w", "-t", "60", "-l",
                     (m_folder.path() / "server.log").string(), "start"}) == 0)
                m_port = port;
        }
        if (m_port == 0)
            m_error = "PostgreSQL did not start; see " + (m_folder.path() / "server.log").string();
    }

    ~PostgresServer() {
        if (m_port != 0)
            run({m_bin + "/pg_ctl", "-D", (m_folder.path() / "data").string(), "-m", "immediate", "-w",
                 "stop"});
    }

    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool ok() const { return m_port != 0; }
    const std::string& error() const { return m_error; }
    int port() const { return m_port; }
    // A connection address for libpq and for the portal's --database option.
    std::string url(const std::string& database = "postgres") const {
        return "postgresql://tolva@127.0.0.1:" + std::to_string(m_port) + "/" + database;
    }

    // A new, empty database of the cluster (name: lower-case letters, digits and "_"); its
    // address, or "" when it could not be made.
    std::string createDatabase(const std::string& name) const {
        if (m_port == 0 ||
            run({m_bin + "/psql", "-h", "127.0.0.1", "-p", std::to_string(m_port), "-U", "tolva", "-d",
                 "postgres", "-q", "-v", "ON_ERROR_STOP=1", "-c", "CREATE DATABASE " + name}) != 0)
            return {};
        return url(name);
    }

private:
    static std::string findBinaries() {
        namespace fs = std::filesystem;
        std::string best;
        std::error_code ec;
        // Debian keeps each major version's programs off the PATH, one folder a version.
        for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
            fs::path bin = entry.path() / "bin";
            if (fs::exists(bin / "initdb") && bin.string() > best)
                best = bin.string();
        }
        return best;
    }

    bool prepareAccount() {
        if (::geteuid() != 0)
            return true;
        const passwd* account = ::getpwnam("postgres");
        if (!account) {
            m_error = "Running as root, but there is no \"postgres\" account to run PostgreSQL as.";
            return false;
        }
        m_uid = account->pw_uid;
        m_gid = account->pw_gid;
        if (::chown(m_folder.path().c_str(), m_uid, m_gid) != 0) {
            m_error = "Could not hand the temporary folder to the postgres account.";
            return false;
        }
        return true;
    }

    // Runs a program as the server's account, its output into a log of the folder; its exit status.
    int run(std::vector<std::string> arguments) const {
        const std::string log =
            (m_folder.path() / (std::filesystem::path(arguments[0]).filename().string() + ".log")).string();
        pid_t child = ::fork();
        if (child == 0) {
            if (m_uid != 0 && (::setgid(m_gid) != 0 || ::setuid(m_uid) != 0))
                ::_exit(126);
            FILE* out = std::fopen(log.c_str(), "a");
            if (out) {
                ::dup2(fileno(out), STDOUT_FILENO);
                ::dup2(fileno(out), STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder m_folder;
    std::string m_bin;
    std::string m_error;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    int m_port = 0;
};

} // namespace tolva::testing
