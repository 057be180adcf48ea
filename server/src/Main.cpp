// tolva-portal: the reference portal server.
//
//   tolva-portal --listen ADDRESS:PORT --data DIR [--log FILE]
//                [--database sqlite:DIR | --database postgresql://...]
//                [--password-iterations N] [--trusted-proxy ADDRESS] [--mail-folder DIR]
//
// The store is SQLite in the data folder unless --database names another
// folder or a PostgreSQL database; several processes may share one
// PostgreSQL database (each with its own --log file). --password-iterations
// sets the rounds of new password hashes (default 600000, at least 1000);
// --trusted-proxy names the address of a reverse proxy whose X-Real-IP
// header is taken as the client's address.
// Port 0 takes any free port. Once the server accepts requests it prints
// "listening on ADDRESS:PORT" (the port it got) as its first line. SIGTERM
// and SIGINT end it cleanly.

#include "Database.h"
#include "PortalServer.h"
#include "Text.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>

namespace {

using tolva::server::ServerOptions;

constexpr const char* kUsage = "usage: tolva-portal --listen ADDRESS:PORT --data DIR [--log FILE]\n"
                               "                    [--database sqlite:DIR | --database postgresql://...]\n"
                               "                    [--password-iterations N] [--trusted-proxy ADDRESS]\n"
                               "                    [--mail-folder DIR]\n";

// "127.0.0.1:8080", "[::1]:0".
bool parseListen(std::string_view text, ServerOptions& options) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    auto port = tolva::server::parseInteger(text.substr(colon + 1));
    if (host.empty() || !port || *port < 0 || *port > 65535)
        return false;
    options.host = std::string(host);
    options.port = static_cast<int>(*port);
    return true;
}

bool parseArguments(int argc, char** argv, ServerOptions& options) {
    bool listen = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        if (i + 1 >= argc)
            return false;
        std::string_view value = argv[++i];
        if (name == "--listen")
            listen = parseListen(value, options);
        else if (name == "--data")
            options.dataFolder = std::string(value);
        else if (name == "--log")
            options.logFile = std::string(value);
        else if (name == "--password-iterations") {
            auto rounds = tolva::server::parseInteger(value);
            if (!rounds || *rounds < tolva::server::kMinimumPasswordIterations || *rounds > 10'000'000)
                return false;
            options.passwordIterations = *rounds;
        } else if (name == "--trusted-proxy")
            options.trustedProxy = std::string(value);
        else if (name == "--mail-folder")
            options.mailFolder = std::string(value);
        else if (name == "--database") {
            auto location = tolva::server::databaseLocation(value);
            if (!location)
                return false;
            options.database = *location;
        } else
            return false;
    }
    return listen && !options.dataFolder.empty();
}

std::filesystem::path executableFolder(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = std::filesystem::absolute(argv0, error);
    return self.parent_path();
}

} // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    if (!parseArguments(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    options.builtDownloads = executableFolder(argv[0]) / "downloads";

    // Termination signals are taken by one waiting thread; every other thread
    // (the server's pool included) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    tolva::server::PortalServer server;
    if (std::string problem = server.start(options); !problem.empty()) {
        std::fprintf(stderr, "tolva-portal: %s\n", problem.c_str());
        return 1;
    }
    std::printf("listening on %s\n", server.listeningAddress().c_str());
    std::fflush(stdout);

    // A signal may come before the listener loop runs, when stopping it does
    // nothing yet: keep asking until the loop has ended.
    std::atomic<bool> finished{false};
    std::thread waiter([&server, &finished, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    bool ok = server.run();
    finished = true;
    // When the server ended on its own, the waiter still waits for a signal.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return ok ? 0 : 1;
}
