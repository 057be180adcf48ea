/*
 * Runs nginx in front of a set of portal ports so that tests can go through a proxy. The
 * constructor writes a configuration into its own temporary folder and starts nginx as a child
 * process. It then polls the chosen port until it accepts connections, and tries a fresh port up
 * to five times. On success port() is non-zero. Otherwise it is 0 and error() says why, quoting
 * nginx's error log when nginx ran. The destructor stops the child, and copying is deleted because
 * each object owns that one process.
 */
#pragma once

// nginx in front of several portal processes, as a deployment runs them: an
// instance of the test's own (Debian nginx-light) on a free loopback port,
// passing every request to the next process in turn over kept-alive
// connections, and naming the client's address in X-Real-IP.

#include "support/FreePort.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tolva::testing {

class NginxProxy {
public:
    explicit NginxProxy(const std::vector<int>& upstreamPorts) {
        const std::string nginx = "/usr/sbin/nginx";
        // Without the binary no attempt is made: port() stays 0, and callers check it.
        if (::access(nginx.c_str(), X_OK) != 0) {
            m_error = "nginx is not installed (Debian: nginx-light)";
            return;
        }
        // Another process may take the port between the probe and nginx's bind: try again.
        for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
            int port = freeLoopbackPort();
            // The configuration is rewritten on every attempt, because it carries the port being
            // tried.
            writeConfiguration(port, upstreamPorts);
            // The "-p" prefix gets a trailing slash so nginx's relative paths resolve inside the
            // folder.
            std::vector<std::string> args = {nginx, "-p", m_folder.path().string() + "/", "-c",
                                             (m_folder.path() / "nginx.conf").string()};
            // The char pointers point into the strings in args, which stay in scope past the exec.
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            // If execv returns, the child leaves with _exit(127), so it never goes on to run the
            // test program's code or its destructors.
            m_pid = ::fork();
            if (m_pid == 0) {
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            // A failed attempt kills and reaps its child before the next one starts.
            if (waitUntilListening(port))
                m_port = port;
            else
                stop();
        }
        if (m_port == 0)
            m_error = "nginx did not start: " + readText(m_folder.path() / "error.log");
    }

    ~NginxProxy() { stop(); }

    NginxProxy(const NginxProxy&) = delete;
    NginxProxy& operator=(const NginxProxy&) = delete;

    int port() const { return m_port; }
    const std::string& error() const { return m_error; }

private:
    void writeConfiguration(int port, const std::vector<int>& upstreamPorts) const {
        const std::string dir = m_folder.path().string();
        std::ofstream conf(m_folder.path() / "nginx.conf");
        // Run as root, nginx would hand its workers to "nobody", who cannot reach the test's folder.
        if (::geteuid() == 0)
            conf << "user root;\n";
        // "daemon off" keeps nginx in the foreground, so m_pid is nginx itself and the SIGTERM and
        // waitpid in stop() reach it. The pid file, logs and temporary paths all stay in the
        // folder.
        conf << "daemon off;\nworker_processes 1;\npid " << dir << "/nginx.pid;\nerror_log " << dir
             << "/error.log;\nevents { worker_connections 1024; }\nhttp {\n access_log off;\n"
             << " client_body_temp_path " << dir << "/body;\n proxy_temp_path " << dir << "/proxy;\n"
             << " client_max_body_size 16m;\n upstream portal {\n";
        for (int upstream : upstreamPorts)
            conf << "  server 127.0.0.1:" << upstream << ";\n";
        // keepalive, HTTP/1.1 and an empty Connection header together keep upstream connections
        // open. real_ip takes X-Real-IP only from loopback, and the client's Host header is passed
        // on.
        conf << "  keepalive 32;\n }\n server {\n  listen 127.0.0.1:" << port << ";\n"
             << "  set_real_ip_from 127.0.0.1;\n  real_ip_header X-Real-IP;\n  location / {\n"
             << "   proxy_pass http://portal;\n   proxy_http_version 1.1;\n"
             << "   proxy_set_header Connection \"\";\n   proxy_set_header Host $http_host;\n"
             << "   proxy_set_header X-Real-IP $remote_addr;\n  }\n }\n}\n";
    }

    // Polls every 20 ms for up to ten seconds. It returns false at once if the child has already
    // exited, for example when it could not bind the port.
    bool waitUntilListening(int port) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                return false;
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (connected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // m_pid is -1 before a start and after a stop, so a later call, the destructor included, does
    // nothing.
    void stop() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    TempFolder m_folder;
    std::string m_error;
    pid_t m_pid = -1;
    // Stays 0 until an attempt answers; the constructor's loop and callers test it.
    int m_port = 0;
};

} // namespace tolva::testing
