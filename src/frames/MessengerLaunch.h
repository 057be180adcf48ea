#pragma once

#include "platform/Desktop.h"
#include "platform/DesktopEntry.h"
#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class Settings;

// Where one messenger's program is looked for in the registry store: a key whose default value
// is the program's path.
struct MessengerKey {
    platform::RootKey root;
    std::string_view path;
};

// One messenger: the keys an installer (or `tqtool messenger set`) registers its program under,
// first found wins; the address scheme its Linux programs declare to the desktop; and the tag of
// the portal's page that offers it when it is not installed.
struct Messenger {
    uint32_t command; // the menu item, or kMessengerButton for the "msg" button
    std::array<MessengerKey, 2> keys;
    std::string_view scheme;
    std::string_view pageTag;
};

// The "msg" button's launcher, told apart from the menu items 450..453.
constexpr uint32_t kMessengerButton = 0;

// The messengers, the menu's four and the button's.
const std::vector<Messenger>& messengers();
// The messenger of a menu item or the button; null for anything else.
const Messenger* findMessenger(uint32_t command);
// The program registered for the messenger, or nothing. A value in quotes (as installers write
// paths with blanks) loses them.
std::optional<std::filesystem::path> registeredMessenger(const platform::Registry& registry,
                                                         const Messenger& messenger);
// The portal's page for a messenger that is not installed: settings field 24 + "?" + the tag +
// "_" + the language file; empty when the distribution names no such page.
std::string messengerPage(const Settings& settings, const Messenger& messenger);

// Starts the messengers of the frame's commands and asks about the companion programs when the
// main window closes. UI thread only.
class MessengerLaunch {
public:
    struct Services {
        platform::Registry& registry;
        platform::Desktop& desktop;
        platform::Shell& shell;
        platform::MessageBox& messageBox;
        const platform::LanguageStrings& language;
        const Settings& settings;
        // Shows an address in the main window's content view.
        std::function<void(const std::string&)> openInContent;
        // The window questions stand over.
        std::function<platform::WindowId()> owner;
        // The folders the desktop's applications are installed in (applicationFolders()).
        std::vector<std::filesystem::path> applicationFolders;
    };

    explicit MessengerLaunch(Services services) : m_services(std::move(services)) {}

    // The messenger of a menu item (450..453) or the button (kMessengerButton): the program an
    // administrator registered, started with the account's user id and password, with the dialer
    // brought forward first; else the desktop's handler of the messenger's scheme; else the
    // portal's page offering it, in the content view.
    void launch(uint32_t command);

    // The main window closes: offers to close the internet phone and the dialer, each when it runs.
    void closeCompanions();

private:
    bool startRegistered(const Messenger& messenger);
    bool startDesktopHandler(const Messenger& messenger);
    bool ask(int question);

    Services m_services;
};

} // namespace tolva
