/*
 * Tests the dialog shown when every profile slot is taken and a new identity must be placed.
 * FullProfiles writes a record named p0, p1 and so on into each slot, makes slot 2 current, then
 * runs the dialog with scripted command clicks and message-box answers. The tests read the
 * settings afterwards. Delete removes every ticked profile after one confirmation and keeps the
 * dialog open. Replace writes the identity into the first ticked slot the user agrees to, closes
 * with 1 and reports that slot through adoptedSlot().
 */
#include "app/ProfileFullDialog.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"
#include "platform/LanguageStrings.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tolva;
using platform::MessageBoxResult;

namespace {

struct Strings : platform::LanguageStrings {
    // Each id comes back as "#" plus the number, so the checks can name the exact string ids
    // shown.
    std::string string(int id) const override { return "#" + std::to_string(id); }
};

// Sixteen profiles in use, the current one in slot 2, and a new identity waiting.
struct FullProfiles {
    tolva::testing::TempFolder folder;
    Settings settings{folder / "tqc.pos"};
    test::FakeTemplateDialogs dialogs;
    test::FakeTemplateDialog& dialog = dialogs.dialog;
    test::FakeMessageBox messageBox;
    test::FakeUiLoop loop;
    Strings strings;
    // The waiting identity that the replace command writes into a slot.
    ProfileRecord identity{true, false, "Newcomer", "nnnnnnnnnnnnnn", "", "", ""};

    FullProfiles() {
        // Fills all kProfileSlotCount slots, so the dialog's full case holds, and then makes slot
        // 2 current.
        for (int slot = 0; slot < kProfileSlotCount; ++slot)
            EXPECT_TRUE(
                settings.writeProfileRecord({false, false, "p" + std::to_string(slot), "t", "", "", ""}, slot)
                    .ok());
        EXPECT_TRUE(settings.selectProfile(2).ok());
        settings.scanSlots();
    }
    platform::DialogEnvironment environment() {
        return {
            dialogs, loop, messageBox, strings, [](int) { return Result<DialogTemplate>(DialogTemplate{}); },
            {}};
    }
    // Runs one dialog and keeps its adoptedSlot(), which stays -1 unless a replace was agreed.
    int run(std::vector<int> clicks) {
        dialog.clicks = std::move(clicks);
        ProfileFullDialog profiles(environment(), settings, identity);
        int result = profiles.run();
        adopted = profiles.adoptedSlot();
        return result;
    }
    // Check boxes have consecutive ids from kFirstCheck, one per slot, so ticking slot 5 sets
    // control kFirstCheck + 5.
    void tick(int slot) { dialog.controls[ProfileFullDialog::kFirstCheck + slot].checked = true; }
    int adopted = -1;
};

} // namespace

// Slots 2 and 5 are ticked and a single Yes deletes both. Because slot 2 was current, the current
// profile becomes "-1". Row 5 then shows string 4508 with its control disabled, while unticked
// slot 3 keeps its record. In the second fixture a No keeps slot 4.
TEST(ProfileFullDialog, ListsEveryProfileAndDeletesTheTickedOnesAfterOneConfirmation) {
    FullProfiles f;
    f.tick(2);
    f.tick(5);
    f.messageBox.answer = MessageBoxResult::Yes;
    // Delete does not close the dialog, so the run ends with 2 once the single click is used.
    EXPECT_EQ(f.run({ProfileFullDialog::kDeleteCommand}), 2);
    EXPECT_EQ(f.dialog.text(721), "p0");
    EXPECT_EQ(f.messageBox.shown.size(), 1u);
    EXPECT_EQ(f.messageBox.shown[0].text, "#5203");
    EXPECT_EQ(f.messageBox.shown[0].caption, "#4011");
    EXPECT_FALSE(f.settings.readProfileRecord(2));
    EXPECT_FALSE(f.settings.readProfileRecord(5));
    EXPECT_TRUE(f.settings.readProfileRecord(3));
    EXPECT_EQ(f.settings.text(field::kCurrentProfile), "-1") << "the current profile was deleted";
    EXPECT_EQ(f.dialog.text(721 + 5), "#4508");
    EXPECT_FALSE(f.dialog.controls[701 + 5].enabled);

    FullProfiles refused;
    refused.tick(4);
    refused.messageBox.answer = MessageBoxResult::No;
    refused.run({ProfileFullDialog::kDeleteCommand});
    EXPECT_TRUE(refused.settings.readProfileRecord(4));
}

TEST(ProfileFullDialog, ReplaceGivesTheFirstAgreedTickedSlotToTheNewIdentityOnly) {
    FullProfiles f;
    f.tick(3);
    f.tick(7);
    f.tick(9);
    // The queued answer No is used first; after it, every question gets the default answer Yes.
    f.messageBox.answers = {MessageBoxResult::No};
    f.messageBox.answer = MessageBoxResult::Yes;
    // The first answer refuses slot 3: nothing changes and the dialog stays.
    f.dialog.clicks = {ProfileFullDialog::kReplaceCommand};
    {
        ProfileFullDialog profiles(f.environment(), f.settings, f.identity);
        EXPECT_EQ(profiles.run(), 2);
        EXPECT_EQ(profiles.adoptedSlot(), -1);
    }
    EXPECT_EQ(f.settings.readProfileRecord(3)->userName, "p3");

    // With the default Yes, slot 3 (the first ticked slot) takes the identity and becomes current,
    // and the dialog ends with 1. Slots 7 and 9 stay as they were.
    EXPECT_EQ(f.run({ProfileFullDialog::kReplaceCommand}), 1);
    EXPECT_EQ(f.adopted, 3);
    EXPECT_EQ(f.settings.readProfileRecord(3)->userName, "Newcomer");
    EXPECT_TRUE(f.settings.readProfileRecord(3)->fromIdentity);
    EXPECT_EQ(f.settings.readProfileRecord(7)->userName, "p7")
        << "one copy of the identity, not one per tick";
    EXPECT_EQ(f.settings.text(field::kCurrentProfile), "3");
}
