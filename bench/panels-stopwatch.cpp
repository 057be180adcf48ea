// panels-stopwatch: starts a browser program, times it from process start to
// its first page's call-back on a loopback port, then sums the proportional
// set size (PSS) of the program and every process under it (WebKit's web and
// network processes, the sandbox helpers). Built and run by panels.sh.
//
//   panels-stopwatch SETTLE_MS PROGRAM ARGS...   ("{PORT}" in ARGS becomes the port)
//   STOPWATCH_STDERR=FILE keeps the program's standard error in FILE.
//
// Prints "<milliseconds> <PSS kB>" or fails with a message.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "panels-stopwatch: %s: %s\n", what, std::strerror(errno));
    return 1;
}

std::map<int, int> parents() {
    std::map<int, int> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...: comm may hold spaces, so read after the last ')'.
        size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        int ppid = 0;
        rest >> state >> ppid;
        out[std::stoi(name)] = ppid;
    }
    return out;
}

long pssOfTree(int root) {
    std::map<int, int> parent = parents();
    std::set<int> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (auto [pid, ppid] : parent)
            if (tree.count(ppid) && tree.insert(pid).second)
                grew = true;
    }
    long total = 0;
    for (int pid : tree) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string line;
        while (std::getline(rollup, line))
            if (line.rfind("Pss:", 0) == 0)
                total += std::atol(line.c_str() + 4);
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: panels-stopwatch SETTLE_MS PROGRAM ARGS...\n");
        return 2;
    }
    int settleMs = std::atoi(argv[1]);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fail("cannot listen on loopback");
    std::string port = std::to_string(ntohs(address.sin_port));

    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        for (size_t at; (at = arg.find("{PORT}")) != std::string::npos;)
            arg.replace(at, 6, port);
        args.push_back(arg);
    }
    std::vector<char*> argvChild;
    for (std::string& arg : args)
        argvChild.push_back(arg.data());
    argvChild.push_back(nullptr);

    auto started = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0)
        return fail("cannot start the program");
    if (child == 0) {
        close(listener);
        // The program's own output is not the stopwatch's; its standard error
        // goes to STOPWATCH_STDERR when that names a file (a start-up timeline).
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        if (const char* file = std::getenv("STOPWATCH_STDERR")) {
            int err = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0)
                dup2(err, STDERR_FILENO);
        }
        execv(argvChild[0], argvChild.data());
        _exit(127);
    }

    // Wait for the page's call-back (at most a minute).
    pollfd ready{listener, POLLIN, 0};
    if (poll(&ready, 1, 60000) != 1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::fprintf(stderr, "panels-stopwatch: the page never called back\n");
        return 1;
    }
    auto calledBack = std::chrono::steady_clock::now();
    int connection = accept(listener, nullptr, nullptr);
    if (connection >= 0) {
        char request[2048];
        pollfd in{connection, POLLIN, 0};
        if (poll(&in, 1, 2000) == 1)
            (void)!read(connection, request, sizeof request);
        const char reply[] = "HTTP/1.0 204 No Content\r\nConnection: close\r\n\r\n";
        (void)!write(connection, reply, sizeof reply - 1);
        close(connection);
    }
    // Let the other panels load before the memory is counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    long pss = pssOfTree(child);
    kill(child, SIGTERM);
    for (int i = 0; i < 50 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(calledBack - started).count();
    std::printf("%lld %ld\n", static_cast<long long>(ms), pss);
    return 0;
}
