// The sign-in and account dialogs on a fake dialog, against the reference portal over loopback.
#include "app/AccountDialog.h"
#include "app/HomePageDialog.h"
#include "app/LoginDialog.h"
#include "fakes/FakeCredentialsDialog.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeRequestProgressNotices.h"
#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"
#include "ids/ControlIds.h"
#include "platform/MemoryRegistry.h"
#include "platform/linux/CurlInternet.h"
#include "portal/CurrentAccount.h"
#include "portal/PortalClient.h"
#include "server/PortalProcess.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tolva;
using namespace std::chrono_literals;
namespace login = login_control;
namespace account = account_control;

namespace {

// Strings that name themselves: string 4016 is "<4016>".
struct NumberedStrings : platform::LanguageStrings {
    std::string string(int id) const override { return "<" + std::to_string(id) + ">"; }
};

// Each test starts its own reference portal process on loopback and drives the real dialogs
// through one shared fake dialog, so every helper first resets that fake's result, controls and
// recorded message boxes.
class AccountDialogs : public ::testing::Test {
protected:
    // The portal binary is an optional build product, so without it every test here is skipped
    // instead of failing.
    void SetUp() override {
        const auto binary = std::filesystem::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        if (!std::filesystem::exists(binary))
            GTEST_SKIP() << "the portal server is not built: " << binary;
        portal = std::make_unique<tolva::testing::PortalProcess>(binary, folder / "portal",
                                                                 folder / "requests.log");
        // A port of zero means the portal did not come up. Its first output line is printed to
        // show why.
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        client = std::make_unique<PortalClient>(
            PortalPlatform{internet, registry, loop, messageBox, strings, credentialsDialog, notices},
            PortalHost{"127.0.0.1", portal->port(), portal->address()}, ProxySettings{});
        // The default settings file has to exist and be loaded before the profile slots are
        // scanned.
        ASSERT_TRUE(settings.createDefaultFile().ok());
        ASSERT_TRUE(settings.loadAll().ok());
        settings.scanSlots();
        // A reply has arrived once the dialog's buttons are enabled again.
        dialog.afterClick = [this] {
            waitForReply();
        };
    }
    void waitForReply() {
        // Both ids are checked so one wait serves the sign-in dialog and the account dialog. A
        // reply slower than 20 s ends the wait.
        loop.runUntil([this] { return dialog.enabled(login::kSignIn) && dialog.enabled(account::kSubmit); },
                      20s);
    }

    // Every template request yields an empty DialogTemplate; the fake dialog supplies the controls
    // itself.
    platform::DialogEnvironment environment() {
        return {
            dialogs, loop, messageBox, strings, [](int) { return Result<DialogTemplate>(DialogTemplate{}); },
            {}};
    }
    // "/servlet/my" is the target that the request log shows and that the sent() checks match
    // against.
    AccountServices services() { return {settings, *client, current, "/servlet/my"}; }

    // Runs a dialog with these fields typed and these buttons pressed.
    template <typename Dialog, typename... Extra>
    int run(std::map<int, std::string> fields, std::vector<int> clicks, Extra... extra) {
        dialog.result.reset();
        dialog.controls.clear();
        messageBox.shown.clear();
        // fields is captured by copy because the handler stays in the fake dialog after run()
        // returns.
        dialog.onShow = [this, fields] {
            for (const auto& [id, text] : fields)
                dialog.setText(id, text);
        };
        dialog.clicks = std::move(clicks);
        // The tests read 1 as accepted and 2 as ended without success, for example a refused entry
        // followed by the click list running out.
        Dialog shown(environment(), services(), extra...);
        return shown.run();
    }
    int login(const std::string& user, const std::string& password, bool remember) {
        dialog.result.reset();
        dialog.controls.clear();
        messageBox.shown.clear();
        // The typed values are copied into the handler, which outlives this call.
        dialog.onShow = [=, this] {
            dialog.setText(login::kUserId, user);
            dialog.setText(login::kPassword, password);
            dialog.setChecked(login::kRemember, remember);
        };
        dialog.clicks = {login::kSignIn};
        return LoginDialog(environment(), services()).run();
    }
    int registerAccount(const std::string& user, const std::string& password, const std::string& email) {
        // The repeated password always matches. false selects the plain registration form, whereas
        // ExistingAccountSignsInFirstThenUpdates passes true and sees a sign-in phase first.
        return run<AccountDialog>({{account::kUserId, user},
                                   {account::kPassword, password},
                                   {account::kRepeatedPassword, password},
                                   {account::kEmail, email}},
                                  {account::kSubmit}, false);
    }
    // The whole request log is reread on each call, so a check sees every request sent so far in
    // this test.
    std::string requests() const {
        std::ifstream in(folder / "requests.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool sent(const std::string& line) const { return requests().find(line) != std::string::npos; }

    // folder is declared first because portal, settings and requests() build their paths from it,
    // and members are initialised in declaration order.
    tolva::testing::TempFolder folder;
    std::unique_ptr<tolva::testing::PortalProcess> portal;
    platform::CurlInternet internet{{5000ms, 10s, 1000ms}};
    platform::MemoryRegistry registry;
    test::FakeUiLoop loop;
    test::FakeMessageBox messageBox;
    NumberedStrings strings;
    test::FakeCredentialsDialog credentialsDialog;
    test::FakeRequestProgressNotices notices;
    std::unique_ptr<PortalClient> client;
    Settings settings{folder / "tqc.pos"};
    CurrentAccount current;
    test::FakeTemplateDialogs dialogs;
    // This refers into dialogs, so it must be declared after it.
    test::FakeTemplateDialog& dialog = dialogs.dialog;
};

} // namespace

TEST_F(AccountDialogs, RegistrationNeedsAnEmailOnlyWhileTheSwitchIsOn) {
    // The malformed address is refused locally: one error box appears and no registration request
    // reaches the log.
    EXPECT_EQ(registerAccount("hal", "pw1", "no-at-sign"), 2);
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "<4003>");
    EXPECT_EQ(messageBox.shown[0].caption, "Error");
    EXPECT_FALSE(sent("e=reg")) << "nothing is sent";

    // With the switch off, an empty address is allowed and the registration goes through.
    current.setEmailRequired(false);
    EXPECT_EQ(registerAccount("hal", "pw1", ""), 1);
    EXPECT_TRUE(sent("GET /servlet/my?e=reg&f=r&uid=hal&wpassw=*"));
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "<4017>");
    EXPECT_EQ(messageBox.shown[0].caption, "<4011>");
    // The switch does not stay off. After the reply it reads true again, so the next registration
    // needs an address again.
    EXPECT_TRUE(current.emailRequired()) << "every reply switches the requirement on again";
    const AccountState state = current.get();
    EXPECT_EQ(state.userId, "hal");
    EXPECT_EQ(state.password, "pw1");
    EXPECT_TRUE(state.signedIn);
    EXPECT_FALSE(state.passwordDiffers);
}

TEST_F(AccountDialogs, FieldsAreCheckedInOrderBeforeAnythingIsSent) {
    struct Case {
        std::map<int, std::string> fields;
        std::string message;
    };
    // Each case fixes the previous case's fault and so reaches the next check. For example, "h al"
    // stops at the user id with "<4004><4007>", and "hal" alone passes that check and stops at the
    // next one with "<4002>".
    const Case cases[] = {
        {{}, "<4008>"},
        {{{account::kUserId, "h al"}}, "<4004><4007>"},
        {{{account::kUserId, "hal"}}, "<4002>"},
        {{{account::kUserId, "hal"}, {account::kPassword, "p&w"}}, "<4005><4007>"},
        {{{account::kUserId, "hal"}, {account::kPassword, "pw"}, {account::kRepeatedPassword, "px"}},
         "<4000>"},
        {{{account::kUserId, "hal"},
          {account::kPassword, "pw"},
          {account::kRepeatedPassword, "pw"},
          {account::kHint, "a=b"}},
         "<4006><4007>"},
        // An address that would end its field is refused, not sent unescaped.
        {{{account::kUserId, "hal"},
          {account::kPassword, "pw"},
          {account::kRepeatedPassword, "pw"},
          {account::kEmail, "h@x.org&admin=1"}},
         "<4003>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run<AccountDialog>(c.fields, {account::kSubmit}, false), 2);
        ASSERT_EQ(messageBox.shown.size(), 1u) << c.message;
        EXPECT_EQ(messageBox.shown[0].text, c.message);
    }
    // None of the refusals sent anything.
    EXPECT_FALSE(sent("e=reg"));
}

TEST_F(AccountDialogs, SignInRemembersInTheCurrentProfileOnlyWhenAsked) {
    ASSERT_EQ(registerAccount("ida", "pw2", "ida@example.org"), 1);
    current.signOut();

    // The two trailing blanks are dropped: the logged request carries uid=ida.
    EXPECT_EQ(login("ida  ", "pw2", false), 1) << "trailing blanks are not sent";
    EXPECT_TRUE(sent("GET /servlet/my?e=log&f=l&uid=ida&wpassw=*"));
    AccountState state = current.get();
    EXPECT_TRUE(state.signedIn && state.reload);
    EXPECT_EQ(state.email, "ida@example.org");
    EXPECT_FALSE(state.passwordDiffers);
    // Either there is no current profile, or the current one holds no record. Both count as
    // nothing stored.
    EXPECT_EQ(settings.currentProfile() >= 0 ? settings.readProfileRecord(settings.currentProfile())
                                             : std::nullopt,
              std::nullopt)
        << "nothing remembered";

    EXPECT_EQ(login("ida", "pw2", true), 1);
    ASSERT_GE(settings.currentProfile(), 0);
    auto record = settings.readProfileRecord(settings.currentProfile());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->userId, "ida");
    EXPECT_EQ(record->password, "pw2");
    EXPECT_TRUE(record->remember);
    EXPECT_TRUE(current.get().remember);

    // A new dialog with empty fields signs in with the remembered record; the password the
    // portal returns is compared with the profile's identity token.
    current.signOut();
    // The record's identity token is set to the password, so the sign-in from the stored record
    // can match the password the portal returns.
    ProfileRecord withToken = *record;
    withToken.identityToken = "pw2";
    ASSERT_TRUE(settings.writeProfileRecord(withToken, settings.currentProfile()).ok());
    EXPECT_EQ(run<LoginDialog>({}, {login::kSignIn}), 1);
    state = current.get();
    EXPECT_EQ(state.userId, "ida");
    EXPECT_TRUE(state.signedIn);
    EXPECT_FALSE(state.passwordDiffers);
    EXPECT_TRUE(dialog.checked(login::kRemember)) << "the box shows the remembered choice";

    // Without "remember me" empty fields are refused at once.
    dialog.controls.clear();
    EXPECT_EQ(login("ida", "", false), 2);
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "<4015>");
    EXPECT_EQ(messageBox.shown[0].caption, "<4016>");
}

TEST_F(AccountDialogs, WrongPasswordShowsThePortalsErrorAndKeepsTheDialogOpen) {
    ASSERT_EQ(registerAccount("jo", "right", "jo@example.org"), 1);
    current.signOut();
    // A refusal from the portal leaves the dialog open with its buttons enabled again, and the
    // account stays signed out.
    EXPECT_EQ(login("jo", "wrong", false), 2) << "still open until cancelled";
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "<7002>");
    EXPECT_EQ(messageBox.shown[0].caption, "<4016>");
    EXPECT_TRUE(dialog.enabled(login::kSignIn));
    EXPECT_TRUE(dialog.enabled(login::kRegister));
    EXPECT_FALSE(current.signedIn());

    // The blank in the user id is caught locally before any request, with the same message as in
    // the field-order test.
    EXPECT_EQ(login("j o", "right", false), 2);
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "<4004><4007>");
}

TEST_F(AccountDialogs, ExistingAccountSignsInFirstThenUpdates) {
    ASSERT_EQ(registerAccount("kim", "old", "kim@example.org"), 1);
    current.setEmailRequired(false);
    dialog.result.reset();
    dialog.controls.clear();
    messageBox.shown.clear();
    dialog.onShow = [this] {
        // First phase: only the user id and password fields are usable, and the submit button
        // reads "Login".
        EXPECT_FALSE(dialog.enabled(account::kRepeatedPassword));
        EXPECT_FALSE(dialog.enabled(account::kEmail));
        EXPECT_EQ(dialog.text(account::kSubmit), "Login");
        dialog.setText(account::kUserId, "kim");
        dialog.setText(account::kPassword, "old");
    };
    bool updatePhaseSeen = false;
    dialog.afterClick = [&, this] {
        loop.runUntil([this] { return dialog.enabled(account::kSubmit); }, 20s);
        // afterClick runs after both clicks. The flag makes the checks and the typing happen only
        // after the first click, and the second click only waits for its reply.
        if (updatePhaseSeen)
            return;
        updatePhaseSeen = true;
        // The first submit sends a sign-in form under e=reg. Its reply fills the repeated password
        // and the e-mail fields and locks the user id.
        EXPECT_TRUE(sent("e=reg&f=l&uid=kim&wpassw=*"));
        EXPECT_EQ(dialog.text(account::kSubmit), "Update");
        EXPECT_FALSE(dialog.enabled(account::kUserId));
        EXPECT_EQ(dialog.text(account::kRepeatedPassword), "old");
        EXPECT_EQ(dialog.text(account::kEmail), "kim@example.org");
        EXPECT_EQ(dialog.focus, account::kPassword);
        dialog.setText(account::kPassword, "new");
        dialog.setText(account::kRepeatedPassword, "new");
    };
    dialog.clicks = {account::kSubmit, account::kSubmit};
    EXPECT_EQ(AccountDialog(environment(), services(), true).run(), 1);
    EXPECT_TRUE(sent("e=reg&f=u&uid=kim&wpassw=*"));
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "<4019>");

    current.signOut();
    dialog.afterClick = [this] {
        waitForReply();
    };
    // Signing in again with "new" shows that the update reached the portal.
    EXPECT_EQ(login("kim", "new", false), 1) << "the new password holds";
}

TEST_F(AccountDialogs, HelpButtonAndFieldHelp) {
    // F1 on the e-mail field while the dialog is up, then the help button.
    dialog.afterClick = [this] {
        // The field help is asked for inside afterClick, so it comes in addition to the help
        // button's own box.
        dialog.onHelp(account::kEmail);
    };
    dialog.clicks = {account::kHelp};
    AccountDialog(environment(), services(), false).run();
    ASSERT_EQ(messageBox.shown.size(), 2u);
    EXPECT_EQ(messageBox.shown[0].text, "<2722>");
    EXPECT_EQ(messageBox.shown[0].caption, "Help");
    EXPECT_EQ(messageBox.shown[1].text, "<2724>");
}

TEST_F(AccountDialogs, HomePageIsStoredOnlyWhileItsBoxIsTicked) {
    // The click ends the dialog. Here 1 keeps the entry and 2 cancels it, as the expectations
    // below show.
    auto show = [this](bool own, const std::string& address, int click) {
        dialog.result.reset();
        dialog.onShow = [=, this] {
            dialog.setChecked(home_page_control::kOwn, own);
            dialog.setText(home_page_control::kAddress, address);
        };
        dialog.clicks = {click};
        return HomePageDialog(environment(), settings).run();
    };
    EXPECT_EQ(show(true, "http://example.org/", 1), 1);
    EXPECT_EQ(settings.text(field::kProfileHomePage), "http://example.org/");
    EXPECT_EQ(show(false, "http://other.org/", 2), 2);
    EXPECT_EQ(settings.text(field::kProfileHomePage), "http://example.org/") << "cancel changes nothing";
    EXPECT_EQ(show(false, "http://other.org/", 1), 1);
    // OK with the box unticked removes the stored page altogether instead of keeping an empty
    // value.
    EXPECT_FALSE(settings.isSet(field::kProfileHomePage));
}
