/*
 * Builds the classes-root registry entries that make the program the handler for web pages, XML
 * files, Internet shortcuts and the http, https and ftp schemes, and writes them when the user
 * asks. makeDefaultBrowser stores a settings mark, asks the user, then writes each entry from
 * shellEntries in order. Afterwards it asks the desktop defaults service, when there is one, to
 * adopt the program. isDefaultBrowser reads the .htm and .html defaults back, and trusts the
 * desktop's own answer when it gives one.
 */
#include "app/ShellIntegration.h"

#include "app/PanelPages.h"
#include "ids/LanguageResources.h"
#include "platform/Log.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"

namespace tolva {

using platform::RegistryValue;
using platform::RootKey;

// Each of the three types gets a description, an icon (icon index 1 of the program file) and an
// open command that passes the file as %1 after -d. The extensions and schemes then point at those
// types. Only the open commands are marked mayFail, so failing to write any description, icon,
// scheme or extension entry stops the registration.
std::vector<ShellEntry> shellEntries(const std::string& productName, const std::string& program) {
    const std::string page = pageFileTypeName(productName);
    const std::string xml = productName + "Xml";
    const std::string shortcut = productName + "Url";
    const RegistryValue icon = RegistryValue::string(program + ".exe,1");
    const RegistryValue open = RegistryValue::string(program + ".EXE -d %1");
    const RegistryValue scheme = RegistryValue::string(program + ".exe -d %1");
    auto text = [](const std::string& value) {
        return RegistryValue::string(value);
    };
    return {
        {page, "", text("Html File")},
        {page + "\\DefaultIcon", "", icon},
        {page + "\\Shell\\Open\\Command", "", open, true},
        {xml, "", text("XML File")},
        {xml + "\\DefaultIcon", "", icon},
        {xml + "\\Shell\\Open\\Command", "", open, true},
        {shortcut, "", text("URL File")},
        {shortcut, "NeverShowExt", text("")},
        {shortcut + "\\DefaultIcon", "", icon},
        {shortcut + "\\Shell\\Open\\Command", "", open, true},
        {"http\\shell\\open\\command", "", scheme},
        {"https\\shell\\open\\command", "", scheme},
        {"ftp\\shell\\open\\command", "", scheme},
        {".html", "", text(page)},
        {".htm", "", text(page)},
        {".xml", "", text(xml)},
        {".url", "", text(shortcut)},
        {"InternetShortcut\\DefaultIcon", "", RegistryValue::expandString(program + ".exe,1")},
        {"InternetShortcut\\shell\\open\\command", "", open, true},
    };
}

std::string ShellIntegration::productName() const {
    return m_services.language.string(language_string::kProductName);
}

bool ShellIntegration::isDefaultBrowser() const {
    const std::string page = pageFileTypeName(productName());
    // Both extensions must name the page type: a missing value or another type answers false
    // before the desktop is asked.
    for (const char* extension : {".htm", ".html"}) {
        auto value = m_services.registry.queryString(RootKey::ClassesRoot, extension, "");
        if (!value || *value != page)
            return false;
    }
    // Another browser may have taken the desktop's web addresses since.
    if (m_services.desktop)
        if (auto desktop = m_services.desktop->isDefault())
            return *desktop;
    // Reached when there is no desktop service or it cannot tell; the registry answer alone
    // decides.
    return true;
}

bool ShellIntegration::makeDefaultBrowser(platform::WindowId owner) {
    // The mark is written before the question, so it is set even when the user answers No. Failing
    // to store it is only logged.
    if (Status stored = m_services.settings.writeField(field::kShellIntegration, "y"); !stored.ok())
        platform::logLine("the registration mark was not stored: " + stored.error());
    const std::string caption = m_services.language.string(language_string::kNoticeCaption);
    if (m_services.messageBox.show(owner, m_services.language.string(language_string::kMakeDefaultQuestion),
                                   caption, platform::MessageBoxButtons::YesNo,
                                   platform::MessageBoxIcon::Information) != platform::MessageBoxResult::Yes)
        return false;

    // The entries name the program as the original shell knew it, without its extension.
    std::filesystem::path program = m_services.program;
    // With no argument, replace_extension removes the extension, so a path ending in x.exe becomes
    // x. The entries then append .exe or .EXE themselves.
    program.replace_extension();
    for (const ShellEntry& entry : shellEntries(productName(), program.string())) {
        Status written =
            m_services.registry.setValue(RootKey::ClassesRoot, entry.key, entry.name, entry.value);
        if (written.ok())
            continue;
        platform::logLine("the registration stopped at \"" + entry.key + "\": " + written.error());
        // A failed entry is logged. Only a mayFail entry lets the loop go on, and entries already
        // written are left in the registry when it stops.
        if (!entry.mayFail)
            return false;
    }
    // The registry entries alone change nothing on this desktop: its own
    // defaults make the program open what the user opens.
    if (m_services.desktop) {
        // A desktop failure is logged and also shown to the user. The result is false even though
        // the registry entries are already in place.
        if (Status made = m_services.desktop->makeDefault(); !made.ok()) {
            platform::logLine(made.error());
            m_services.messageBox.show(owner, made.error(), caption, platform::MessageBoxButtons::Ok,
                                       platform::MessageBoxIcon::Warning);
            return false;
        }
    }
    // The success notice appears only when the whole registration ran, including the desktop step
    // when there is one.
    m_services.messageBox.show(owner, m_services.language.string(language_string::kNowDefault), caption,
                               platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
    return true;
}

} // namespace tolva
