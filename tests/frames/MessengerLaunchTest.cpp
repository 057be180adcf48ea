// The messenger launchers: the program an administrator registered, the desktop's handler of the
// messenger's scheme, the portal's page; and the companion programs' questions at close.
#include "frames/MessengerLaunch.h"

#include "fakes/FakeDesktop.h"
#include "fakes/FakeMessageBox.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "platform/MemoryRegistry.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

using namespace tolva;

namespace {

// One recorded start request, with program, arguments and working folder as strings; the defaulted
// operator== lets a test compare whole vectors of starts in a single EXPECT_EQ.
struct Started {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
    bool operator==(const Started&) const = default;
};

// Shell double that records every start request and returns an error after recording it when fail
// is set; the other shell operations return success or an empty value and do nothing, so starting
// programs is the only effect a test can see.
class RecordingShell : public platform::Shell {
public:
    Status start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder) override {
        // The request is recorded before the outcome is chosen, so a start that fails still
        // appears in started.
        started.push_back({program.string(), arguments, folder.string()});
        return fail ? Status(Error{"cannot start"}) : Status::success();
    }
    Status openAddress(const std::string&) override { return Status::success(); }
    Status composeMail(const std::string&) override { return Status::success(); }
    std::optional<std::filesystem::path> chooseFileToOpen(platform::Window&, const std::string&) override {
        return std::nullopt;
    }
    std::filesystem::path favouritesFolder() override { return {}; }

    std::vector<Started> started;
    // A test sets this to make every later start fail, to check the launcher's fallback to the
    // portal page.
    bool fail = false;
};

// Gives "string <id>" for any id, so a test can tell which language string a message box showed
// from its number alone.
class Strings : public platform::LanguageStrings {
public:
    std::string string(int id) const override { return "string " + std::to_string(id); }
};

// Missing parent folders are created first so files can be written anywhere under the temporary
// folder; when executable is set the file gets mode 0755 and so carries execute permission.
void writeFile(const std::filesystem::path& path, const std::string& text, bool executable = false) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    if (executable)
        ::chmod(path.c_str(), 0755);
}

class MessengerLaunchTest : public ::testing::Test {
protected:
    // Each test starts from a default settings file with one profile in slot 0, selected. Its user
    // id and password are the arguments expected for a registered program, and the download page
    // and language file together make the portal addresses.
    void SetUp() override {
        ASSERT_TRUE(settings.createDefaultFile());
        ASSERT_TRUE(settings.loadAll());
        ProfileRecord record;
        record.userName = "ann";
        record.identityToken = "Tk";
        record.userId = "ann.portal";
        record.password = "s3cret";
        ASSERT_TRUE(settings.writeProfileRecord(record, 0));
        settings.scanSlots();
        ASSERT_TRUE(settings.selectProfile(0));
        ASSERT_TRUE(settings.writeField(field::kMessengerDownloadPage, "http://portal/z1000/messengers.htm"));
        ASSERT_TRUE(settings.writeField(field::kLanguageFile, "es.dll"));
    }

    // A fresh launcher is built over the same fakes for each launch. Opened addresses are
    // collected instead of shown, and the window id is fixed at 7. The user applications folder is
    // listed before the system one, which is the order the hidden-entry case below relies on.
    MessengerLaunch launcher() {
        return MessengerLaunch({registry,
                                desktop,
                                shell,
                                box,
                                strings,
                                settings,
                                [this](const std::string& address) { opened.push_back(address); },
                                [] { return platform::WindowId{7}; },
                                {folder / "user/applications", folder / "system/applications"}});
    }

    // A program file the launcher may start.
    std::string program(const std::string& name) {
        // Programs live under bin, and that folder is the working folder expected when a
        // registered program starts.
        const auto path = folder / "bin" / name;
        writeFile(path, "#!/bin/sh\n", true);
        return path.string();
    }

    // Declared before settings because members are built in declaration order and the settings
    // file lies inside this folder.
    tolva::testing::TempFolder folder;
    Settings settings{folder / "tqc.pos"};
    platform::MemoryRegistry registry;
    test::FakeDesktop desktop;
    test::FakeMessageBox box;
    RecordingShell shell;
    Strings strings;
    std::vector<std::string> opened;
};

} // namespace

// With no registered program and no scheme handler, every messenger command opens the download
// page with the messenger's tag and the language file as the query. For example, 452 with "es.dll"
// gives "?AOL_es.dll", and the button gives the same page as 450.
TEST_F(MessengerLaunchTest, NothingInstalledOpensThePortalPageOfEachMessenger) {
    const std::pair<uint32_t, const char*> cases[] = {
        {450, "http://portal/z1000/messengers.htm?MSN_es.dll"},
        {451, "http://portal/z1000/messengers.htm?YAHOO_es.dll"},
        {452, "http://portal/z1000/messengers.htm?AOL_es.dll"},
        {453, "http://portal/z1000/messengers.htm?ICQ_es.dll"},
        {kMessengerButton, "http://portal/z1000/messengers.htm?MSN_es.dll"},
    };
    for (const auto& [command, page] : cases) {
        opened.clear();
        launcher().launch(command);
        EXPECT_EQ(opened, std::vector<std::string>{page}) << command;
    }
    EXPECT_TRUE(shell.started.empty());
    // Another number is no messenger; a distribution without the page opens nothing.
    launcher().launch(454);
    ASSERT_TRUE(settings.writeField(field::kMessengerDownloadPage, ""));
    launcher().launch(452);
    // opened still holds only the button's page from the last pass of the loop, so neither 454 nor
    // 452 with an empty page added an address.
    EXPECT_EQ(opened.size(), 1u);
}

// The registry value holds the path in quotes, but the start expects it without them, with the
// user id and password as arguments and the program's own folder as the working folder.
TEST_F(MessengerLaunchTest, RegisteredProgramStartsWithTheAccountAfterTheDialerComesForward) {
    const std::string aim = program("aim");
    ASSERT_TRUE(registry.setValue(platform::RootKey::LocalMachine,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\aim.exe", "",
                                  platform::RegistryValue::string("\"" + aim + "\"")));
    const auto dialer = desktop.add({"Dialer", "TfmMain", false});
    launcher().launch(452);
    EXPECT_EQ(shell.started,
              (std::vector<Started>{{aim, {"ann.portal", "s3cret"}, (folder / "bin").string()}}));
    // The dialer window, found by its title and class, is expected to get the wake message and
    // then be brought to the front, in that order.
    EXPECT_EQ(desktop.requests, (std::vector<std::string>{"message " + std::to_string(dialer) + " " +
                                                              std::to_string(kDialerWake),
                                                          "front " + std::to_string(dialer)}));
    EXPECT_TRUE(opened.empty());
}

// The menu item 450 takes the registered MSMSGS.EXE when nothing newer is registered, and so does
// the button.
TEST_F(MessengerLaunchTest, SecondKeyServesTheMenuAndTheButtonTakesOnlyItsOwn) {
    const std::string msn = program("msmsgs");
    ASSERT_TRUE(registry.setValue(platform::RootKey::LocalMachine,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\MSMSGS.EXE", "",
                                  platform::RegistryValue::string(msn)));
    launcher().launch(450);
    launcher().launch(kMessengerButton);
    ASSERT_EQ(shell.started.size(), 2u);
    // The newer program the menu item looks for first does not serve the button.
    const std::string newer = program("msnmsgr");
    ASSERT_TRUE(registry.setValue(platform::RootKey::LocalMachine,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\MSNMSGR.EXE", "",
                                  platform::RegistryValue::string(newer)));
    launcher().launch(450);
    launcher().launch(kMessengerButton);
    // After MSNMSGR.EXE is registered, the third start is the menu item taking the newer program
    // and the fourth is the button keeping MSMSGS.
    ASSERT_EQ(shell.started.size(), 4u);
    EXPECT_EQ(shell.started[2].program, newer);
    EXPECT_EQ(shell.started[3].program, msn);
}

TEST_F(MessengerLaunchTest, DesktopHandlerOfTheSchemeWhenNothingIsRegistered) {
    const std::string pidgin = program("pidgin");
    // A stale registration (the program was removed) and a handler whose program is missing are
    // passed over; the user's hidden copy hides the system's entry of the same id.
    ASSERT_TRUE(registry.setValue(platform::RootKey::LocalMachine,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\aim.exe", "",
                                  platform::RegistryValue::string((folder / "gone/aim").string())));
    // The Exec program of this entry does not exist, so it must be skipped even though it handles
    // the scheme.
    writeFile(folder / "system/applications/a-missing.desktop",
              "[Desktop Entry]\nType=Application\nExec=/nonexistent/im %u\nMimeType=x-scheme-handler/aim;\n");
    writeFile(folder / "system/applications/hidden.desktop",
              "[Desktop Entry]\nType=Application\nExec=" + pidgin +
                  " --hidden\nMimeType=x-scheme-handler/aim;\n");
    // Same file name as the system entry, so Hidden=true here masks it.
    writeFile(folder / "user/applications/hidden.desktop", "[Desktop Entry]\nHidden=true\n");
    // Expected start: the quoted Exec path without its quotes, the %U field code dropped, Path= as
    // the working folder, and the scheme matched in a MimeType list that has no trailing
    // semicolon.
    writeFile(folder / "system/applications/im.desktop",
              "[Desktop Entry]\nType=Application\nExec=\"" + pidgin +
                  "\" --protocol aim %U\nPath=/tmp\nMimeType=text/plain;x-scheme-handler/aim\n");
    launcher().launch(452);
    EXPECT_EQ(shell.started, (std::vector<Started>{{pidgin, {"--protocol", "aim"}, "/tmp"}}));
    EXPECT_TRUE(opened.empty());
    // A handler that will not start leaves the portal's page.
    shell.fail = true;
    launcher().launch(452);
    EXPECT_EQ(opened, std::vector<std::string>{"http://portal/z1000/messengers.htm?AOL_es.dll"});
}

// When none of the companion windows exists, no question is asked.
TEST_F(MessengerLaunchTest, CompanionsAreClosedOnlyWhenTheUserSaysYes) {
    launcher().closeCompanions();
    EXPECT_TRUE(box.shown.empty());

    const auto phone = desktop.add({"Phone", "PagooPhoneClassWindow", false});
    const auto main = desktop.add({"Dialer", "TfmMain", false});
    const auto logon = desktop.add({"Sign on", "TfmLogon", false});
    // Answers are used in the order the questions come: No to the phone, then Yes to the dialer.
    box.answers = {platform::MessageBoxResult::No, platform::MessageBoxResult::Yes};
    launcher().closeCompanions();
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].text, "string " + std::to_string(language_string::kCloseInternetPhone));
    EXPECT_EQ(box.shown[1].text, "string " + std::to_string(language_string::kCloseDialer));
    EXPECT_EQ(box.shown[1].caption, "string " + std::to_string(language_string::kNoticeCaption));
    EXPECT_EQ(box.shown[1].buttons, platform::MessageBoxButtons::YesNo);
    // The sign-on window is the one asked about while it shows; the phone stays.
    EXPECT_EQ(desktop.requests, std::vector<std::string>{"close " + std::to_string(logon)});
    desktop.remove(logon);
    box.answers = {platform::MessageBoxResult::Yes, platform::MessageBoxResult::Yes};
    desktop.requests.clear();
    // With the sign-on window gone, the dialer question is about the main window, and answering
    // yes to both closes the phone first and then the main window.
    launcher().closeCompanions();
    EXPECT_EQ(desktop.requests,
              (std::vector<std::string>{"close " + std::to_string(phone), "close " + std::to_string(main)}));
}
