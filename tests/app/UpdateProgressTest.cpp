// The update progress dialog as the update worker's thread messages drive it.
#include "app/UpdateProgressDialog.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"

#include <gtest/gtest.h>

using namespace tolva;

namespace {

// Every string id yields empty text, so the dialog's wording plays no part in these tests.
struct NoStrings : platform::LanguageStrings {
    std::string string(int) const override { return {}; }
};

class UpdateProgress : public ::testing::Test {
protected:
    // The factory runs only when a message needs the dialog. It counts the dialogs made, records
    // the template id asked for and returns an empty template. The members it uses are declared
    // after messages, so it must not run during construction.
    UpdateProgressMessages messages{[this] {
        ++made;
        platform::DialogEnvironment environment{dialogs,
                                                loop,
                                                messageBox,
                                                strings,
                                                [this](int id) {
                                                    askedTemplate = id;
                                                    return Result<DialogTemplate>(DialogTemplate{});
                                                },
                                                {}};
        return std::make_unique<UpdateProgressDialog>(environment);
    }};
    // The default transfer is the package transfer, which the tests show never opens the dialog.
    void send(platform::MessageId id, uint64_t percent = 0, int64_t transfer = kUpdatePackageTransfer) {
        platform::Message message{id, percent, transfer, nullptr};
        messages.onMessage(message);
    }
    // The fake dialog's progress value for the bar control.
    int bar() { return dialogs.dialog.controls[kUpdateProgressBar].progress; }

    test::FakeTemplateDialogs dialogs;
    test::FakeUiLoop loop;
    test::FakeMessageBox messageBox;
    NoStrings strings;
    int made = 0;
    int askedTemplate = 0;
};

// Only a program transfer creates the dialog. Progress above 100, such as 250, shows as 100. The
// end of the check closes the dialog with kOk, and later progress neither moves the bar nor makes
// a new dialog.
TEST_F(UpdateProgress, AProgramDownloadOpensTheDialogWhichFollowsAndClosesAtTheEnd) {
    // The package downloads and the version list's start show nothing.
    send(kUpdateProgress, 0);
    send(kUpdateProgress, 60);
    EXPECT_EQ(made, 0);

    send(kUpdateProgress, 0, kUpdateProgramTransfer);
    ASSERT_EQ(made, 1);
    EXPECT_EQ(askedTemplate, language_dialog::kUpdateProgress);
    EXPECT_TRUE(dialogs.dialog.shownModeless) << "the program must stay usable while it downloads";
    EXPECT_EQ(bar(), 0);
    send(kUpdateProgress, 42, kUpdateProgramTransfer);
    EXPECT_EQ(bar(), 42);
    send(kUpdateProgress, 250, kUpdateProgramTransfer);
    EXPECT_EQ(bar(), 100);

    send(kUpdateCheckDone);
    EXPECT_FALSE(dialogs.dialog.shownModeless);
    EXPECT_EQ(dialogs.dialog.result, platform::SkinnedDialog::kOk);
    EXPECT_FALSE(messages.dialog()->isOpen());
    // Progress after the end moves nothing.
    send(kUpdateProgress, 7, kUpdateProgramTransfer);
    EXPECT_EQ(bar(), 100);
    EXPECT_EQ(made, 1);
}

TEST_F(UpdateProgress, ADialogTheUserClosedStaysClosed) {
    send(kUpdateProgress, 0, kUpdateProgramTransfer);
    ASSERT_TRUE(dialogs.dialog.modelessCommand);
    // Simulates the user cancelling the modeless dialog.
    dialogs.dialog.modelessCommand(platform::SkinnedDialog::kCancel);
    EXPECT_FALSE(dialogs.dialog.shownModeless);
    // Progress after the user closed the dialog neither reopens it nor moves the bar.
    send(kUpdateProgress, 50, kUpdateProgramTransfer);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(dialogs.dialog.shownModeless);
    EXPECT_EQ(bar(), 0);
    send(kUpdateCheckDone);
    // The end of the check does not replace the user's kCancel.
    EXPECT_EQ(dialogs.dialog.result, platform::SkinnedDialog::kCancel);
}

// Without a program download, no dialog is ever made, and dialog() stays null.
TEST_F(UpdateProgress, TheEndOfACheckWithoutDownloadsShowsNothing) {
    send(kUpdateProgress, 0);
    send(kUpdateCheckDone);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(messages.dialog(), nullptr);
}

} // namespace
