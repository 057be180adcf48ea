/*
 * Tests making the program the default browser. ShellIntegration writes a fixed, ordered list of
 * classes-root entries to a registry, stores a mark in the settings, asks and informs through a
 * message box, and then asks a desktop-defaults object to follow. isDefaultBrowser combines the
 * desktop's answer with what the registry names. FailingRegistry fails writes to chosen keys, and
 * FakeDesktop scripts the desktop's answer. Later tests run the real xdg-mime defaults under a
 * temporary HOME, the runTool helper, and the command line's handling of a relative document.
 */
#include "app/ShellIntegration.h"
#include "app/CommandLine.h"
#include "platform/MemoryRegistry.h"
#include "platform/linux/XdgDesktopDefaults.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"
#include "support/TempFolder.h"

#include "fakes/FakeMessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

using namespace tolva;
using platform::MessageBoxResult;
using platform::RegistryValue;
using platform::RootKey;

namespace {

struct ProductStrings : platform::LanguageStrings {
    // Id 4035 answers "Tolva", the name the expected keys begin with; every other id comes back as
    // "<id>" so message texts can be checked by id.
    std::string string(int id) const override {
        return id == 4035 ? "Tolva" : "<" + std::to_string(id) + ">";
    }
};

// The memory registry, with writes to the named keys failing.
class FailingRegistry : public platform::MemoryRegistry {
public:
    // Exact key paths whose writes fail; matching is on the whole path string, so subkeys of a
    // listed key still succeed.
    std::set<std::string> failing;
    Status setValue(RootKey root, std::string_view path, std::string_view name,
                    const RegistryValue& value) override {
        // A listed key returns the "denied" error without storing anything; all other writes go to
        // the memory registry.
        if (failing.count(std::string(path)))
            return Error{"denied"};
        return MemoryRegistry::setValue(root, path, name, value);
    }
};

// The desktop's answer as a test sets it, and what was asked of it.
struct FakeDesktop : platform::DesktopDefaults {
    // Starts as false (not the default); nullopt stands for a desktop that cannot say.
    std::optional<bool> answer = false;
    // A default Status is a success; a test sets an Error to make makeDefault fail.
    Status result;
    int made = 0;
    // Counts the calls, and only a successful call makes the desktop answer true afterwards.
    Status makeDefault() override {
        ++made;
        if (result.ok())
            answer = true;
        return result;
    }
    std::optional<bool> isDefault() override { return answer; }
};

struct ShellFixture : ::testing::Test {
    tolva::testing::TempFolder folder;
    FailingRegistry registry;
    Settings settings{folder / "tqc.pos"};
    ProductStrings language;
    test::FakeMessageBox box;
    FakeDesktop desktop;
    // The program path is given without an extension; the expected commands below show how it is
    // written into each entry.
    ShellIntegration shell{{registry, settings, language, box, &desktop, "/opt/tolva/riredizuvoro"}};
};

} // namespace

TEST_F(ShellFixture, WritesEveryEntryInOrderAndThenIsTheDefault) {
    // The desktop answers false at first, so the program is not the default before anything is
    // written.
    EXPECT_FALSE(shell.isDefaultBrowser());
    box.answer = MessageBoxResult::Yes;
    EXPECT_TRUE(shell.makeDefaultBrowser(7));

    struct Row {
        const char* key;
        const char* name;
        RegistryValue value;
    };
    // File types open through ".EXE" while the http, https and ftp schemes use ".exe"; the icon
    // adds ",1".
    const std::string open = "/opt/tolva/riredizuvoro.EXE -d %1";
    const std::string scheme = "/opt/tolva/riredizuvoro.exe -d %1";
    const std::string icon = "/opt/tolva/riredizuvoro.exe,1";
    const Row rows[] = {
        {"TolvaHttp", "", RegistryValue::string("Html File")},
        {"TolvaHttp\\DefaultIcon", "", RegistryValue::string(icon)},
        {"TolvaHttp\\Shell\\Open\\Command", "", RegistryValue::string(open)},
        {"TolvaXml", "", RegistryValue::string("XML File")},
        {"TolvaXml\\DefaultIcon", "", RegistryValue::string(icon)},
        {"TolvaXml\\Shell\\Open\\Command", "", RegistryValue::string(open)},
        {"TolvaUrl", "", RegistryValue::string("URL File")},
        {"TolvaUrl", "NeverShowExt", RegistryValue::string("")},
        {"TolvaUrl\\DefaultIcon", "", RegistryValue::string(icon)},
        {"TolvaUrl\\Shell\\Open\\Command", "", RegistryValue::string(open)},
        {"http\\shell\\open\\command", "", RegistryValue::string(scheme)},
        {"https\\shell\\open\\command", "", RegistryValue::string(scheme)},
        {"ftp\\shell\\open\\command", "", RegistryValue::string(scheme)},
        {".html", "", RegistryValue::string("TolvaHttp")},
        {".htm", "", RegistryValue::string("TolvaHttp")},
        {".xml", "", RegistryValue::string("TolvaXml")},
        {".url", "", RegistryValue::string("TolvaUrl")},
        {"InternetShortcut\\DefaultIcon", "", RegistryValue::expandString(icon)},
        {"InternetShortcut\\shell\\open\\command", "", RegistryValue::string(open)},
    };
    // shellEntries must list the same keys in the same order, so the loop checks both the write
    // order and each stored value by index.
    const auto entries = shellEntries("Tolva", "/opt/tolva/riredizuvoro");
    ASSERT_EQ(entries.size(), std::size(rows));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, rows[i].key) << i;
        auto stored = registry.queryValue(RootKey::ClassesRoot, rows[i].key, rows[i].name);
        ASSERT_TRUE(stored) << rows[i].key;
        EXPECT_EQ(*stored, rows[i].value) << rows[i].key;
    }
    // The mark "y" is stored in the settings once the question has been answered.
    EXPECT_EQ(settings.text(field::kShellIntegration), "y");
    // Two boxes: the Yes/No question with the information icon, then string 4519 once the work is
    // done.
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].text, "<4518>");
    EXPECT_EQ(box.shown[0].caption, "<4011>");
    EXPECT_EQ(box.shown[0].buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(box.shown[0].icon, platform::MessageBoxIcon::Information);
    EXPECT_EQ(box.shown[1].text, "<4519>");
    EXPECT_EQ(desktop.made, 1);
    EXPECT_TRUE(shell.isDefaultBrowser());

    // Another program takes the desktop's web addresses: the command is offered again.
    desktop.answer = false;
    // The desktop's false overrides a registry that still names the program.
    EXPECT_FALSE(shell.isDefaultBrowser());
    // A desktop without its tools leaves the question to the registry.
    desktop.answer = std::nullopt;
    // With no desktop answer, the registry entries written above decide.
    EXPECT_TRUE(shell.isDefaultBrowser());
    // Another program registered for ".htm" only.
    ASSERT_TRUE(registry.setValue(RootKey::ClassesRoot, ".htm", "", RegistryValue::string("OtherHttp")).ok());
    EXPECT_FALSE(shell.isDefaultBrowser());
}

TEST_F(ShellFixture, DecliningStoresTheMarkAndWritesNothingElse) {
    // Answering No returns false, still stores the mark "y", writes no key and leaves the desktop
    // untouched; only the question box is shown.
    box.answer = MessageBoxResult::No;
    EXPECT_FALSE(shell.makeDefaultBrowser(7));
    EXPECT_EQ(settings.text(field::kShellIntegration), "y");
    EXPECT_FALSE(registry.openKey(RootKey::ClassesRoot, "TolvaHttp"));
    EXPECT_EQ(desktop.made, 0);
    EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(ShellFixture, FailuresStopAtTheFirstKeyThatMustBeWritten) {
    box.answer = MessageBoxResult::Yes;
    // A command key may fail alone: the sequence goes on.
    registry.failing = {"TolvaXml\\Shell\\Open\\Command", "InternetShortcut\\shell\\open\\command"};
    EXPECT_TRUE(shell.makeDefaultBrowser(7));
    EXPECT_TRUE(registry.queryString(RootKey::ClassesRoot, ".url", ""));
    EXPECT_EQ(box.shown.back().text, "<4519>");
}

TEST_F(ShellFixture, AnyOtherFailureStopsSilentlyKeepingWhatWasWritten) {
    box.answer = MessageBoxResult::Yes;
    // A failing https command key stops the writes there. The http key written before it stays,
    // ".html" after it is never written, no done message is shown and the desktop is not asked.
    registry.failing = {"https\\shell\\open\\command"};
    EXPECT_FALSE(shell.makeDefaultBrowser(7));
    EXPECT_TRUE(registry.queryString(RootKey::ClassesRoot, "http\\shell\\open\\command", ""));
    EXPECT_FALSE(registry.queryString(RootKey::ClassesRoot, ".html", ""));
    EXPECT_EQ(box.shown.size(), 1u) << "no completion message";
    EXPECT_EQ(desktop.made, 0) << "the desktop is left alone";

    // A desktop that refuses is said so, not reported as done.
    registry.failing.clear();
    // With every key written, a desktop failure returns false, and its error text is shown as the
    // second box instead of the done message.
    desktop.result = Error{"xdg-mime could not name the program the default"};
    box.shown.clear();
    EXPECT_FALSE(shell.makeDefaultBrowser(7));
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[1].text, "xdg-mime could not name the program the default");
}

namespace {

// HOME and the XDG folders in a temporary folder for the test's lifetime.
class TemporaryHome {
public:
    // Saves HOME, the three XDG folders and XDG_CURRENT_DESKTOP (nullopt when unset), then points
    // the folders inside `home` and unsets the desktop name, so xdg-mime reads and writes only
    // there. The destructor puts each saved value back or unsets it.
    explicit TemporaryHome(const std::filesystem::path& home) {
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"}) {
            const char* old = std::getenv(name);
            m_old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (home / "system").c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : m_old) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    // Each variable's name with its value before the constructor ran, or nullopt if it was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_old;
};

} // namespace

TEST(XdgDesktopDefaults, NamesTheProgramTheDesktopsHandlerOfEveryType) {
    // runTool gives a negative status when the tool cannot be run, so the test is skipped where
    // xdg-mime is missing.
    if (platform::runTool("xdg-mime", {"--version"}).status < 0)
        GTEST_SKIP() << "xdg-mime is not installed (Debian xdg-utils)";
    tolva::testing::TempFolder home;
    TemporaryHome environment(home.path());
    // A path with a space checks that the Exec line quotes the program, as the expected text below
    // shows.
    platform::XdgDesktopDefaults desktop("/opt/my tolva/riredizuvoro");
    EXPECT_EQ(desktop.isDefault(), std::optional<bool>(false));

    ASSERT_TRUE(desktop.makeDefault().ok());
    const std::string entry = tolva::testing::readText(home / ".local/share/applications/tolva.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/my tolva/riredizuvoro\" -d %u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=text/html;application/xhtml+xml;text/xml;application/x-mswinurl;"
                         "x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/ftp;\n"),
              std::string::npos);
    // After makeDefault, xdg-mime must name tolva.desktop for every handled type.
    for (const std::string& type : platform::XdgDesktopDefaults::handledTypes()) {
        auto answer = platform::runTool("xdg-mime", {"query", "default", type});
        EXPECT_EQ(answer.text, "tolva.desktop\n") << type;
    }
    EXPECT_EQ(desktop.isDefault(), std::optional<bool>(true));

    // Through the program's enable rule, with a registry that agrees.
    platform::MemoryRegistry registry;
    Settings settings{home / "tqc.pos"};
    ProductStrings language;
    test::FakeMessageBox box;
    box.answer = MessageBoxResult::Yes;
    // A second desktop object with an empty memory registry: the program is not the default until
    // makeDefaultBrowser has written the registry and the desktop has agreed.
    platform::XdgDesktopDefaults fresh("/opt/tolva/riredizuvoro");
    ShellIntegration shell{{registry, settings, language, box, &fresh, "/opt/tolva/riredizuvoro"}};
    EXPECT_FALSE(shell.isDefaultBrowser()) << "the registry does not name it yet";
    EXPECT_TRUE(shell.makeDefaultBrowser(1));
    EXPECT_TRUE(shell.isDefaultBrowser());
    EXPECT_EQ(platform::runTool("xdg-mime", {"query", "default", "x-scheme-handler/http"}).text,
              "tolva.desktop\n");
}

TEST(RunTool, ReportsMissingToolsAndStopsOnesThatDoNotEnd) {
    // A tool that cannot be run gives status -1.
    EXPECT_EQ(platform::runTool("tolva-no-such-tool", {}).status, -1);
    auto echoed = platform::runTool("echo", {"a", "b c"});
    EXPECT_EQ(echoed.status, 0);
    // Output is captured as printed, with its trailing newline.
    EXPECT_EQ(echoed.text, "a b c\n");
    // Otherwise the status is the tool's own exit code.
    EXPECT_EQ(platform::runTool("false", {}).status, 1);
    // The third argument is a time limit; a tool still running after 200 ms is stopped and
    // reported as -1.
    auto slow = platform::runTool("sleep", {"30"}, std::chrono::milliseconds(200));
    EXPECT_EQ(slow.status, -1);
}

// A document given after -d that exists in the current folder becomes a full path and marks the
// start as a shell document. A name that is not found stays as given, and so does an address. A
// file name with a space is taken whole.
TEST(ShellDocument, ARelativeDocumentIsNamedFromTheFolderTheProgramStartedIn) {
    tolva::testing::TempFolder folder;
    std::ofstream(folder / "page one.html") << "<p>hi</p>";
    // An earlier test of the same process may have left it in a folder since removed.
    std::error_code ec;
    // The previous folder is saved so the change below does not leak into later tests of the same
    // process.
    const auto previous = std::filesystem::current_path(ec);
    std::filesystem::current_path(folder.path());
    const CommandLine relative = parseCommandLine("-d page one.html");
    const CommandLine missing = parseCommandLine("-d absent.html");
    const CommandLine address = parseCommandLine("-d http://portal.test/a");
    // If the old folder could not be read, the temporary folder is used instead; otherwise the
    // saved folder is restored.
    std::filesystem::current_path(ec ? std::filesystem::temp_directory_path() : previous);
    EXPECT_EQ(relative.startArgument, (folder / "page one.html").string());
    EXPECT_TRUE(relative.shellDocument);
    EXPECT_EQ(missing.startArgument, "absent.html");
    EXPECT_EQ(address.startArgument, "http://portal.test/a");
}
