/*
 * Makes the program the desktop's handler of web pages and web addresses, and asks whether it is.
 * makeDefault writes the text from desktopEntry into the applications folder, then has xdg-mime
 * name that entry the default of each handled type and xdg-settings name it the default browser.
 * isDefault asks xdg-mime which entry handles http addresses and keeps the answer for a few
 * seconds. Both run the tools through runTool, which spawns them without a shell, reads their
 * standard output within a time limit and reports every failure to run as status -1.
 */
#include "platform/linux/XdgDesktopDefaults.h"

#include "platform/PrivateFile.h"
#include "platform/linux/UserFolders.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tolva::platform {

namespace {

// How long isDefault reuses an answer before running xdg-mime again.
constexpr auto kAnswerKept = std::chrono::seconds(5);

// A desktop entry's Exec line quotes an argument with a space or one of its
// reserved characters, escaping ", `, $ and \ inside the quotes.
std::string execArgument(const std::string& argument) {
    if (argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\";
        quoted += c;
    }
    return quoted + "\"";
}

std::string trimmed(std::string text) {
    // Strips trailing newlines, carriage returns and spaces from a tool's answer, so
    // "tolva.desktop\n" compares equal to the entry's name.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

const std::vector<std::string>& XdgDesktopDefaults::handledTypes() {
    // Serves both as the entry's MimeType line and as xdg-mime's argument list, so the entry and
    // the defaults always name the same types.
    static const std::vector<std::string> types = {"text/html",
                                                   "application/xhtml+xml",
                                                   "text/xml",
                                                   "application/x-mswinurl",
                                                   "x-scheme-handler/http",
                                                   "x-scheme-handler/https",
                                                   "x-scheme-handler/ftp"};
    return types;
}

std::filesystem::path XdgDesktopDefaults::applicationsFolder() {
    return userFolder("XDG_DATA_HOME", ".local/share").parent_path() / "applications";
}

std::string XdgDesktopDefaults::desktopEntry(const std::filesystem::path& program) {
    std::string types;
    for (const std::string& type : handledTypes())
        types += type + ";";
    // %u asks the launcher to put one URL or file in place of the field code, passed to the
    // program after -d.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tolva Browser\n"
           "GenericName=Web Browser\n"
           "Exec=" +
           execArgument(program.string()) +
           " -d %u\n"
           "Icon=tolva\n"
           "Terminal=false\n"
           "Categories=Network;WebBrowser;\n"
           "MimeType=" +
           types + "\n";
}

Status XdgDesktopDefaults::makeDefault() {
    // The kept answer is dropped first, so isDefault asks again after any attempt, whether it
    // failed or not.
    m_known.reset();
    const std::filesystem::path folder = applicationsFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return Error{"the folder " + folder.string() + " could not be made: " + ec.message()};
    if (Status written = replaceFile(folder / kDesktopFile, desktopEntry(m_program), "the desktop entry");
        !written.ok())
        return written;
    std::vector<std::string> arguments{"default", kDesktopFile};
    arguments.insert(arguments.end(), handledTypes().begin(), handledTypes().end());
    ToolOutput mime = runTool("xdg-mime", arguments);
    // A negative status means the tool never ran; otherwise its trimmed output is the only
    // explanation given.
    if (mime.status != 0)
        return Error{mime.status < 0
                         ? "xdg-mime could not be run (is xdg-utils installed?)"
                         : "xdg-mime could not name the program the default: " + trimmed(mime.text)};
    // Desktops with a browser setting of their own (GNOME, KDE, XFCE) take it
    // from xdg-settings; elsewhere it has no method and the types above suffice.
    runTool("xdg-settings", {"set", "default-web-browser", kDesktopFile});
    return {};
}

std::optional<bool> XdgDesktopDefaults::isDefault() {
    const auto now = std::chrono::steady_clock::now();
    // Example: asked at 10 s and again at 13 s, the kept answer comes back; at 16 s the tool runs
    // again. When the tool cannot run, there is no answer and nothing is kept.
    if (m_known && now - m_askedAt < kAnswerKept)
        return m_known;
    ToolOutput answer = runTool("xdg-mime", {"query", "default", "x-scheme-handler/http"});
    if (answer.status < 0)
        return std::nullopt;
    // Any non-zero exit, or another entry named, counts as not the default.
    m_known = answer.status == 0 && trimmed(answer.text) == kDesktopFile;
    m_askedAt = now;
    return m_known;
}

ToolOutput runTool(const std::string& tool, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds limit) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the child except where dup2 places the write end as its
    // standard output; standard error goes to /dev/null. The parent closes its write end after the
    // spawn so that read sees end of file once the child exits.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{tool};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    ToolOutput output;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    bool timedOut = false;
    // Reads until end of file, an error or the deadline; each poll waits only for the time left,
    // and an interrupted poll or read is retried. Past 65536 bytes the output is still read from
    // the pipe, so the tool is not blocked, but it is dropped.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd waiting{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // A tool that talks without end is not listened to past a page.
        if (output.text.size() < 65536)
            output.text.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    // A tool past its deadline is killed and then reaped by the wait below, and its status is -1
    // even if it exited in the meantime.
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool ended by a signal also gives -1.
    output.status = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The shell scripts of xdg-utils report a missing command as 127.
    if (output.status == 127)
        output.status = -1;
    return output;
}

} // namespace tolva::platform
