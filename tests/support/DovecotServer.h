#pragma once

#include "support/FreePort.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tolva::testing {

// A Dovecot IMAP server of the test's own: a throw-away configuration in a temporary folder,
// users in a password file, their mail in Maildir folders beside it, listening on a free loopback
// port (plain login is allowed there), stopped with this object. Run as root, the server drops to
// Debian's "dovenull" and "dovecot" accounts and keeps the mail as "nobody", since it refuses mail
// owned by root; run as an ordinary user, everything runs as that user, without chroot.
class DovecotServer {
public:
    struct Options {
        // Offer STARTTLS with a certificate made for 127.0.0.1 (see certificate()).
        bool tls = false;
    };

    DovecotServer() : DovecotServer(Options{}) {}
    explicit DovecotServer(Options options) {
        namespace fs = std::filesystem;
        if (!fs::exists(kDovecot)) {
            m_error = "Dovecot is not installed (Debian package dovecot-imapd).";
            return;
        }
        if (!prepareAccounts())
            return;
        if (options.tls && !makeCertificate())
            return;
        fs::create_directories(m_folder / "mail");
        ::chown((m_folder / "mail").c_str(), m_mailUid, m_mailGid);
        writeText(m_folder / "users", "");
        // Another process may take the port between our probe and the server's bind: try again.
        for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
            int port = freeLoopbackPort();
            writeText(m_folder / "dovecot.conf", configuration(port, options.tls));
            if (start() && waitForGreeting(port))
                m_port = port;
            else
                stop();
        }
        if (m_port == 0 && m_error.empty())
            m_error = "Dovecot did not start; see " + (m_folder / "dovecot.log").string() + ":\n" + log();
    }

    ~DovecotServer() { stop(); }

    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    bool ok() const { return m_port != 0; }
    const std::string& error() const { return m_error; }
    int port() const { return m_port; }
    // The server as the mail check's settings name it.
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The certificate the server presents with TLS, to be trusted by its clients.
    std::filesystem::path certificate() const { return m_folder / "cert.pem"; }
    // Everything the server has logged so far.
    std::string log() const { return readText(m_folder / "dovecot.log"); }

    // Adds a user or gives one a new password, which the server takes from the next login on. A
    // password may hold anything but a colon and line breaks.
    void setUser(const std::string& name, const std::string& password) {
        m_users.erase(name);
        m_users.emplace(name, password);
        std::string lines;
        for (const auto& [user, secret] : m_users)
            lines += user + ":{PLAIN}" + secret + ":" + std::to_string(m_mailUid) + ":" +
                     std::to_string(m_mailGid) + "::" + (m_folder / "mail" / user).string() + "::\n";
        // Replaced whole, so that the server never reads half a file.
        writeText(m_folder / "users.new", lines);
        std::filesystem::rename(m_folder / "users.new", m_folder / "users");
        // Dovecot reads the file again when its time stamp or size has changed, and looks at most
        // once a second: a stamp of its own for every version, and the next second begun.
        const timespec stamps[2] = {{0, UTIME_OMIT}, {1'000'000'000 + ++m_userFileVersion, 0}};
        ::utimensat(AT_FDCWD, (m_folder / "users").c_str(), stamps, 0);
        const auto second =
            std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
        std::this_thread::sleep_until(second + std::chrono::milliseconds(1100));
    }

    // Puts count new messages into the user's inbox, as a delivery agent would: written in tmp/,
    // then moved into new/.
    void deliver(const std::string& user, int count) {
        namespace fs = std::filesystem;
        const fs::path box = m_folder / "mail" / user;
        for (const char* sub : {"", "tmp", "new", "cur"}) {
            fs::create_directories(box / sub);
            ::chown((box / sub).c_str(), m_mailUid, m_mailGid);
        }
        for (int i = 0; i < count; ++i) {
            const std::string name = std::to_string(std::time(nullptr)) + ".M" +
                                     std::to_string(++m_delivered) + "P" + std::to_string(::getpid()) +
                                     ".tolva-test";
            writeText(box / "tmp" / name, "From: sender@example.org\r\nTo: " + user +
                                              "@example.org\r\nSubject: message " +
                                              std::to_string(m_delivered) + "\r\n\r\nHello.\r\n");
            ::chown((box / "tmp" / name).c_str(), m_mailUid, m_mailGid);
            fs::rename(box / "tmp" / name, box / "new" / name);
        }
    }

private:
    static constexpr const char* kDovecot = "/usr/sbin/dovecot";

    bool prepareAccounts() {
        m_mailUid = ::geteuid();
        m_mailGid = ::getegid();
        if (m_mailUid != 0) {
            const passwd* self = ::getpwuid(m_mailUid);
            const group* selfGroup = ::getgrgid(m_mailGid);
            if (!self || !selfGroup) {
                m_error = "The test's own account or group has no name.";
                return false;
            }
            m_loginUser = m_internalUser = self->pw_name;
            m_internalGroup = selfGroup->gr_name;
            return true;
        }
        // Dovecot's own accounts, made by Debian's package, and one that mail may belong to.
        const passwd* mail = ::getpwnam("nobody");
        if (!mail || !::getpwnam("dovenull") || !::getpwnam("dovecot")) {
            m_error = "Running as root, but the accounts nobody, dovenull or dovecot are missing.";
            return false;
        }
        m_mailUid = mail->pw_uid;
        m_mailGid = mail->pw_gid;
        m_loginUser = "dovenull";
        m_internalUser = "dovecot";
        m_internalGroup = "dovecot";
        // Dovecot's processes under those accounts read the password file and the mail here.
        ::chmod(m_folder.path().c_str(), 0755);
        return true;
    }

    std::string configuration(int port, bool tls) const {
        const std::string folder = m_folder.path().string();
        const bool asRoot = ::geteuid() == 0;
        std::string text = "protocols = imap\n"
                           "listen = 127.0.0.1\n"
                           "base_dir = " +
                           folder +
                           "/run\n"
                           "state_dir = " +
                           folder +
                           "/state\n"
                           "log_path = " +
                           folder +
                           "/dovecot.log\n"
                           "default_login_user = " +
                           m_loginUser +
                           "\n"
                           "default_internal_user = " +
                           m_internalUser +
                           "\n"
                           "default_internal_group = " +
                           m_internalGroup +
                           "\n"
                           "first_valid_uid = " +
                           std::to_string(m_mailUid) +
                           "\n"
                           "first_valid_gid = " +
                           std::to_string(m_mailGid) +
                           "\n"
                           "disable_plaintext_auth = no\n"
                           "auth_failure_delay = 0\n"
                           "mail_location = maildir:" +
                           folder +
                           "/mail/%u\n"
                           "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " +
                           folder +
                           "/users\n}\n"
                           "userdb {\n  driver = passwd-file\n  args = " +
                           folder +
                           "/users\n}\n"
                           "service imap-login {\n"
                           "  inet_listener imap {\n    address = 127.0.0.1\n    port = " +
                           std::to_string(port) +
                           "\n  }\n"
                           "  inet_listener imaps {\n    port = 0\n  }\n" +
                           // Only root may chroot.
                           (asRoot ? "" : "  chroot =\n") + "}\n";
        // Tests log in with wrong passwords on purpose: no growing delays for loopback.
        text += "service anvil {\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n" +
                std::string(asRoot ? "" : "  chroot =\n") + "}\n";
        if (tls)
            text += "ssl = yes\nssl_cert = <" + folder + "/cert.pem\nssl_key = <" + folder + "/key.pem\n";
        else
            text += "ssl = no\n";
        return text;
    }

    bool makeCertificate() {
        const std::string folder = m_folder.path().string();
        pid_t child = spawn({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days",
                             "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                             "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem"},
                            m_folder / "openssl.log");
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            m_error = "openssl could not make a certificate; see " + folder + "/openssl.log";
            return false;
        }
        return true;
    }

    bool start() {
        m_pid = spawn({kDovecot, "-F", "-c", (m_folder / "dovecot.conf").string()}, m_folder / "dovecot.out");
        return m_pid > 0;
    }

    void stop() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int waited = 0; ::waitpid(m_pid, &status, WNOHANG) == 0; ++waited) {
            if (waited == 1000)
                ::kill(m_pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = 0;
    }

    // Connects until the server greets; false when the server ends first (its port was taken,
    // say) or has not greeted within a generous bound.
    bool waitForGreeting(int port) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return false;
            }
            if (greets(port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static bool greets(int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        bool greeted = false;
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            pollfd watched{fd, POLLIN, 0};
            char line[5] = {};
            greeted =
                ::poll(&watched, 1, 2000) == 1 && ::recv(fd, line, 4, 0) == 4 && std::string(line) == "* OK";
        }
        if (fd >= 0)
            ::close(fd);
        return greeted;
    }

    // Starts a program with its output added to the log file; its process id, or -1.
    static pid_t spawn(std::vector<std::string> arguments, const std::filesystem::path& log) {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Opened before the fork: the child may only make async-signal-safe calls.
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        pid_t child = ::fork();
        if (child == 0) {
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (out >= 0)
            ::close(out);
        return child;
    }

    TempFolder m_folder;
    std::string m_error;
    std::string m_loginUser;
    std::string m_internalUser;
    std::string m_internalGroup;
    uid_t m_mailUid = 0;
    gid_t m_mailGid = 0;
    std::map<std::string, std::string> m_users;
    int m_delivered = 0;
    int m_userFileVersion = 0;
    pid_t m_pid = 0;
    int m_port = 0;
};

} // namespace tolva::testing
