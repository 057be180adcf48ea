#pragma once

#include "platform/DesktopDefaults.h"
#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Window.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tolva {

class Settings;

// One registry entry the registration writes, under the classes root.
struct ShellEntry {
    std::string key;
    std::string name; // "" for the key's default value
    platform::RegistryValue value;
    // A failure here leaves out only this entry; any other stops the registration.
    bool mayFail = false;
};

// The entries that make the program the handler of web pages, XML files,
// Internet shortcuts and web addresses, in the order they are written.
// `productName` is the language's name of the product; `program` the program
// file without an extension.
std::vector<ShellEntry> shellEntries(const std::string& productName, const std::string& program);

// Registers the program as the desktop's browser on the user's request (the
// frame's command "make default browser") and says whether it is one.
// UI thread only.
class ShellIntegration {
public:
    struct Services {
        platform::Registry& registry;
        Settings& settings;
        const platform::LanguageStrings& language;
        platform::MessageBox& messageBox;
        platform::DesktopDefaults* desktop; // null: only the registry is kept
        std::filesystem::path program;      // the program file
    };
    explicit ShellIntegration(Services services) : m_services(std::move(services)) {}

    // True when the classes root's ".htm" and ".html" both name the program's
    // page type and, where the desktop can tell, the desktop opens web addresses with it.
    bool isDefaultBrowser() const;
    // Asks the user, then writes the entries and makes the desktop's defaults.
    // True when the whole registration ran.
    bool makeDefaultBrowser(platform::WindowId owner);

private:
    std::string productName() const;

    Services m_services;
};

} // namespace tolva
