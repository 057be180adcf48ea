/*
 * Starts an instant messenger for a menu item or the "msg" button, and offers to close companion
 * programs when the main window closes. The launcher tries three routes in order: the program
 * registered in the registry store, then the desktop's handler for the messenger's address scheme,
 * then the portal's download page shown in the content view. Each start helper returns false when
 * its route does not apply, so launch falls through to the next route. messengers() holds the
 * fixed table that maps commands to keys, schemes and page tags, and findMessenger selects an
 * entry from it. All outside effects go through the Services given at construction.
 */
#include "frames/MessengerLaunch.h"

#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/Messages.h"
#include "platform/CompanionWindows.h"
#include "platform/Log.h"
#include "settings/Settings.h"

namespace tolva {

using platform::RootKey;

const std::vector<Messenger>& messengers() {
    // Built once, on the first call, and kept for the life of the program. Entries with one key
    // leave the second slot default-constructed; registeredMessenger skips that slot because its
    // path is empty.
    static const std::vector<Messenger> kMessengers = {
        {kFirstMessengerItem,
         {{{RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\MSNMSGR.EXE"},
           {RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\MSMSGS.EXE"}}},
         "msnim",
         "MSN"},
        {kFirstMessengerItem + 1,
         {{{RootKey::ClassesRoot, "CLSID\\{E5D12C4E-7B4F-11D3-B5C9-0050045C3C96}\\LocalServer32"},
           {RootKey::ClassesRoot, "CLSID\\{3B6ED8C5-5B91-11D5-803C-00D0B768B4B0}\\LocalServer32"}}},
         "ymsgr",
         "YAHOO"},
        {kFirstMessengerItem + 2,
         {{{RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\aim.exe"}, {}}},
         "aim",
         "AOL"},
        {kLastMessengerItem,
         {{{RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Icq.exe"}, {}}},
         "icq",
         "ICQ"},
        {kMessengerButton,
         {{{RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\MSMSGS.EXE"},
           {}}},
         "msnim",
         "MSN"},
    };
    return kMessengers;
}

// Linear search in which the first entry with the command wins. The returned pointer points into
// the static table, so it stays valid after the call.
const Messenger* findMessenger(uint32_t command) {
    for (const Messenger& messenger : messengers()) {
        if (messenger.command == command)
            return &messenger;
    }
    return nullptr;
}

std::optional<std::filesystem::path> registeredMessenger(const platform::Registry& registry,
                                                         const Messenger& messenger) {
    // Keys are tried in table order, and the first key that yields a non-empty path is used.
    for (const MessengerKey& key : messenger.keys) {
        if (key.path.empty())
            continue;
        auto value = registry.queryString(key.root, key.path, "");
        // If a key is absent or has no default value, the next key is tried.
        if (!value)
            continue;
        std::string_view path = *value;
        // A quoted value keeps only the text up to its closing quote, so "\"C:\\Apps\\chat.exe\"
        // -x" yields C:\Apps\chat.exe. Without a closing quote, find gives npos and the rest of
        // the value is kept. A value that is a single quote character is left unchanged.
        if (path.size() >= 2 && path.front() == '"') {
            path.remove_prefix(1);
            path = path.substr(0, path.find('"'));
        }
        if (!path.empty())
            return std::filesystem::path(path);
    }
    return std::nullopt;
}

// With field value P, tag T and language file "es.dll", the result is "P?T_es.dll".
std::string messengerPage(const Settings& settings, const Messenger& messenger) {
    const std::string page = settings.text(field::kMessengerDownloadPage);
    if (page.empty())
        return {};
    return page + "?" + std::string(messenger.pageTag) + "_" + settings.text(field::kLanguageFile);
}

void MessengerLaunch::launch(uint32_t command) {
    const Messenger* messenger = findMessenger(command);
    // Commands that are neither a messenger item nor the button are ignored without any notice.
    if (!messenger)
        return;
    if (startRegistered(*messenger) || startDesktopHandler(*messenger))
        return;
    const std::string page = messengerPage(m_services.settings, *messenger);
    // openInContent may be an empty function; in that case the fallback page is not shown.
    if (!page.empty() && m_services.openInContent)
        m_services.openInContent(page);
}

bool MessengerLaunch::startRegistered(const Messenger& messenger) {
    auto program = registeredMessenger(m_services.registry, messenger);
    if (!program)
        return false;
    // A program uninstalled since it was registered: the portal's page offers it again.
    std::error_code ec;
    // The error_code overload makes a filesystem error count as "not there" instead of throwing.
    if (!std::filesystem::is_regular_file(*program, ec)) {
        platform::logLine("the messenger registered as " + program->string() + " is not there");
        return false;
    }
    platform::bringDialerForward(m_services.desktop, kDialerWake);
    // The account's user id and password, as the registered messenger expects them; an empty
    // one is left out rather than passed as an empty argument.
    std::vector<std::string> arguments;
    if (auto account = m_services.settings.account()) {
        // The id comes before the password. If the id is empty, the password becomes the first
        // argument.
        for (const std::string* text : {&account->userId, &account->password}) {
            if (!text->empty())
                arguments.push_back(*text);
        }
    }
    // The program runs from its own folder.
    Status started = m_services.shell.start(*program, arguments, program->parent_path());
    if (!started.ok())
        platform::logLine(started.error());
    // A failed start is logged, and returning false lets launch try the desktop handler next.
    return started.ok();
}

bool MessengerLaunch::startDesktopHandler(const Messenger& messenger) {
    auto entry = platform::findSchemeHandler(messenger.scheme, m_services.applicationFolders);
    if (!entry)
        return false;
    // A desktop program is started as the desktop would start it with no address to open. It
    // gets no account names: it does not expect them, and a password on a command line can be
    // read by every user of the machine.
    std::vector<std::string> arguments(entry->exec.begin() + 1, entry->exec.end());
    // The first element of exec is the program and the remaining elements are its arguments. The
    // desktop entry supplies the working folder.
    Status started = m_services.shell.start(entry->exec.front(), arguments, entry->workingFolder);
    if (!started.ok())
        platform::logLine(started.error());
    return started.ok();
}

bool MessengerLaunch::ask(int question) {
    // If no owner callback is set, the question box has no owner window.
    const platform::WindowId owner = m_services.owner ? m_services.owner() : platform::kNoWindow;
    // The result is true only when the user answers Yes.
    return m_services.messageBox.show(owner, m_services.language.string(question),
                                      m_services.language.string(language_string::kNoticeCaption),
                                      platform::MessageBoxButtons::YesNo,
                                      platform::MessageBoxIcon::Question) == platform::MessageBoxResult::Yes;
}

void MessengerLaunch::closeCompanions() {
    platform::Desktop& desktop = m_services.desktop;
    // The phone and the dialer are handled independently. Declining one question does not skip the
    // other.
    if (platform::ForeignWindow phone = desktop.findWindowByClass(platform::kInternetPhoneClass)) {
        if (ask(language_string::kCloseInternetPhone))
            desktop.requestClose(phone);
    }
    // The logon window's class is tried first, and the main dialer class only when no logon window
    // exists, so at most one dialer window is asked about.
    platform::ForeignWindow dialer = desktop.findWindowByClass(platform::kDialerLogonClass);
    if (!dialer)
        dialer = desktop.findWindowByClass(platform::kDialerMainClass);
    if (dialer && ask(language_string::kCloseDialer))
        desktop.requestClose(dialer);
}

} // namespace tolva
