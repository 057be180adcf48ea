#pragma once

// Runs the real tolva-portal for a test: on 127.0.0.1 port 0, with the given
// data folder (and request log), reading the port from its first line.
// Header-only so that other test folders can start a portal too.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolva::testing {

class PortalProcess {
public:
    // `extra`: further options (--database, --password-iterations, ...).
    PortalProcess(const std::filesystem::path& binary, const std::filesystem::path& dataFolder,
                  const std::filesystem::path& logFile = {}, const std::vector<std::string>& extra = {}) {
        int out[2];
        if (pipe(out) != 0)
            return;
        std::vector<std::string> args = {binary.string(), "--listen", "127.0.0.1:0", "--data",
                                         dataFolder.string()};
        if (!logFile.empty()) {
            args.push_back("--log");
            args.push_back(logFile.string());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        // The slow password hash the server uses by default costs a quarter of a CPU second
        // per sign-in: tests that sign in often would time out on a loaded machine. Tests of
        // the hash itself name their own count.
        if (std::find(extra.begin(), extra.end(), "--password-iterations") == extra.end())
            args.insert(args.end(), {"--password-iterations", "1000"});
        // Built before fork: the child may only make async-signal-safe calls.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        m_firstLine = readLine(out[0], std::chrono::seconds(10));
        close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        if (m_firstLine.rfind(prefix, 0) == 0)
            m_port = std::atoi(m_firstLine.c_str() + prefix.size());
    }

    ~PortalProcess() {
        if (m_pid > 0 && !m_exited)
            terminate(std::chrono::seconds(5));
    }

    PortalProcess(const PortalProcess&) = delete;
    PortalProcess& operator=(const PortalProcess&) = delete;

    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    const std::string& firstLine() const { return m_firstLine; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Sends SIGTERM and waits up to `bound`; the exit status, or nothing when
    // the server had to be killed.
    std::optional<int> terminate(std::chrono::milliseconds bound) {
        if (m_pid <= 0 || m_exited)
            return std::nullopt;
        kill(m_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_exited = true;
        return std::nullopt;
    }

    // Ends the server at once, as a crash or "kill -9" would.
    void kill9() {
        if (m_pid <= 0 || m_exited)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_exited = true;
    }

    // The most memory the server has held so far, in kB (VmHWM); 0 when unknown.
    long peakMemoryKb() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmHWM:"))
                return std::atol(line.c_str() + 6);
        }
        return 0;
    }

private:
    static std::string readLine(int fd, std::chrono::milliseconds bound) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + bound;
        while (line.find('\n') == std::string::npos && line.size() < 256) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[64];
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            line.append(buffer, static_cast<std::size_t>(got));
        }
        return line.substr(0, line.find('\n'));
    }

    pid_t m_pid = -1;
    bool m_exited = false;
    int m_port = 0;
    std::string m_firstLine;
};

} // namespace tolva::testing
