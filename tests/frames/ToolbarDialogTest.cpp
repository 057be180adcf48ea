/*
 * Tests the dialog that lets the user move a toolbar's positions between a shown and a hidden
 * list. On OK it writes the new order into that toolbar and into a second toolbar kept in step.
 * ListsDialogs creates a ListsDialog, whose addElementList hands out FakeList objects by list id.
 * Its runModal runs a test's script with the dialog's command handler, so the script can select
 * entries and click buttons. Each list entry packs the element index in bits 8 and up and the
 * other toolbar's element at the same position in the low byte. click(1) ends with result 1 and
 * applies the lists; click(2) ends with 2.
 */
#include "frames/ToolbarDialog.h"
#include "frames/ToolbarArrangement.h"
#include "ids/ControlIds.h"

#include "fakes/FakeMessageBox.h"
#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"

#include <gtest/gtest.h>

using namespace tolva;
using namespace tolva::toolbar_control;

namespace {

// Keeps entries in insertion order like a list control; select stores any index without checking
// it.
class FakeList : public platform::ElementList {
public:
    std::vector<uint32_t> items;
    int current = -1;
    void add(uint32_t data) override { items.push_back(data); }
    // When removal leaves the selection past the end, it drops to -1, so any new selection after
    // that comes from the dialog.
    void removeAt(int index) override {
        items.erase(items.begin() + index);
        if (current >= count())
            current = -1;
    }
    int count() const override { return static_cast<int>(items.size()); }
    uint32_t dataAt(int index) const override { return items[static_cast<size_t>(index)]; }
    int selected() const override { return current; }
    void select(int index) override { current = index; }
    // The elements of the entries (bits 8 and up).
    std::vector<int> elements() const {
        std::vector<int> out;
        // For example, 3 << 8 | 13 yields element 3.
        for (uint32_t data : items)
            out.push_back(static_cast<int>(data >> 8));
        return out;
    }
};

// The dialog runs `script` (the user's doing) with the dialog's command handler.
class ListsDialog : public test::FakeTemplateDialog {
public:
    // std::map keeps each FakeList at a stable address, so the pointer returned by addElementList
    // stays valid as more lists are added.
    std::map<int, FakeList> lists;
    std::map<int, int> placeOf;
    // Copied in by ListsDialogs when the dialog is created; it receives the command handler so it
    // can simulate clicks.
    std::function<void(const std::function<void(int)>&)> script;
    platform::ElementList* addElementList(int placeholderId, int listId, platform::ElementListLook) override {
        placeOf[listId] = placeholderId;
        return &lists[listId];
    }
    int runModal(std::function<void(int)> onCommand) override {
        if (script)
            script(onCommand);
        // result comes from FakeTemplateDialog; when the script never sets one, 2 is returned.
        return result.value_or(2);
    }
};

class ListsDialogs : public platform::TemplateDialogs {
public:
    // Points at the most recently created dialog; the tests read its lists only from inside the
    // script, while run is still going.
    ListsDialog* dialog = nullptr;
    std::function<void(const std::function<void(int)>&)> script;
    std::unique_ptr<platform::TemplateDialog> create(const DialogTemplate&, platform::WindowId) override {
        auto made = std::make_unique<ListsDialog>();
        // The dialog made inside ToolbarDialog gets its own copy of the script.
        made->script = script;
        dialog = made.get();
        return made;
    }
};

struct NoStrings : platform::LanguageStrings {
    // Every language string is empty; the tests check only list contents and button states.
    std::string string(int) const override { return {}; }
};

// Two toolbars holding the same buttons in step: the vertical bar 1 has the
// elements 1..6 (6 its "more" at the last position), the horizontal bar 2 has 11..16.
SkinLayout twoToolbars(int positions = 6) {
    // Bar 1 holds 1 up to positions and bar 2 holds 11 upward, so the partner at each position is
    // the element plus 10.
    LayoutModel model;
    model.elements.resize(20);
    model.bars.resize(3);
    for (int p = 0; p < positions; ++p) {
        model.bars[1].elements.push_back(1 + p);
        model.bars[2].elements.push_back(11 + p);
        model.elements[static_cast<size_t>(1 + p)].bar = 1;
        model.elements[static_cast<size_t>(11 + p)].bar = 2;
    }
    model.specialBars.maxiy = 1;
    model.specialBars.maxix = 2;
    SkinLayout layout;
    layout.setModel(std::move(model));
    return layout;
}

struct ToolbarDialogFixture : ::testing::Test {
    test::FakeUiLoop loop;
    test::FakeMessageBox box;
    NoStrings strings;
    ListsDialogs dialogs;
    SkinLayout layout = twoToolbars();
    platform::DialogEnvironment environment{
        dialogs, loop, box, strings, [](int) -> Result<DialogTemplate> { return DialogTemplate{}; }, {}, 1};

    // otherBar is the toolbar kept in step, and -1 passes none. The dialog exists only for this
    // call, so layout changes seen afterwards come from OK.
    int run(int bar, int otherBar, std::function<void(const std::function<void(int)>&)> script) {
        dialogs.script = std::move(script);
        ToolbarDialog dialog(environment, layout, bar, otherBar, 1);
        return dialog.run();
    }
    FakeList& shown() { return dialogs.dialog->lists[kShownList]; }
    FakeList& hidden() { return dialogs.dialog->lists[kHiddenList]; }
    bool enabled(int id) { return dialogs.dialog->enabled(id); }
};

} // namespace

TEST_F(ToolbarDialogFixture, OffersEveryPositionButTheLastWithBothToolbarsElements) {
    // Element 2, hidden beforehand, lands in the hidden list with its partner 12, while 1, 3, 4
    // and 5 are shown. Position 5 (element 6) is never offered.
    layout.setElementVisible(2, false);
    run(1, 2, [&](const std::function<void(int)>&) {
        EXPECT_EQ(dialogs.dialog->placeOf[kHiddenList], kHiddenPlace);
        EXPECT_EQ(dialogs.dialog->placeOf[kShownList], kShownPlace);
        EXPECT_EQ(shown().items, (std::vector<uint32_t>{1 << 8 | 11, 3 << 8 | 13, 4 << 8 | 14, 5 << 8 | 15}));
        EXPECT_EQ(hidden().items, (std::vector<uint32_t>{2 << 8 | 12}));
        EXPECT_EQ(shown().selected(), 0);
        // Both lists start with their first entry selected, and since both have entries, all four
        // buttons are enabled.
        EXPECT_EQ(hidden().selected(), 0);
        for (int id : {kHide, kHideAll, kShow, kShowAll})
            EXPECT_TRUE(enabled(id)) << id;
    });
    // Without the other toolbar the low byte is 0.
    run(1, -1,
        [&](const std::function<void(int)>&) { EXPECT_EQ(hidden().items, (std::vector<uint32_t>{2 << 8})); });
}

TEST_F(ToolbarDialogFixture, MovingKeepsSelectionsAndButtonsRight) {
    run(1, 2, [&](const std::function<void(int)>& click) {
        EXPECT_FALSE(enabled(kShow)) << "nothing hidden: nothing to show";
        EXPECT_FALSE(enabled(kShowAll));
        shown().select(1); // in the middle: the same index stays selected
        click(kHide);
        // Element 2 left the shown list, so index 1 now holds element 3.
        EXPECT_EQ(shown().elements(), (std::vector<int>{1, 3, 4, 5}));
        EXPECT_EQ(shown().selected(), 1);
        EXPECT_EQ(hidden().elements(), (std::vector<int>{2}));
        EXPECT_EQ(hidden().selected(), 0);
        EXPECT_TRUE(enabled(kShow)) << "the hidden list has an entry again";
        EXPECT_TRUE(enabled(kShowAll));
        shown().select(3); // at the end: the new last entry is selected
        click(kHide);
        // The fake cleared the selection because it pointed past the end, and the dialog then
        // selected the new last index, 2.
        EXPECT_EQ(shown().selected(), 2);
        EXPECT_EQ(hidden().elements(), (std::vector<int>{2, 5}));
        EXPECT_EQ(hidden().selected(), 1) << "the moved entry is selected in its new list";

        // Hide all appends the shown entries to the hidden list in their order: 1, 3 and 4 come
        // after 2 and 5.
        click(kHideAll);
        EXPECT_EQ(shown().count(), 0);
        EXPECT_EQ(hidden().elements(), (std::vector<int>{2, 5, 1, 3, 4}));
        EXPECT_FALSE(enabled(kHide));
        EXPECT_FALSE(enabled(kHideAll));
        // Index 4 of the hidden list is element 4.
        hidden().select(4);
        click(kShow); // one entry back: the shown list's buttons work again
        EXPECT_EQ(shown().elements(), (std::vector<int>{4}));
        EXPECT_TRUE(enabled(kHide));
        EXPECT_TRUE(enabled(kHideAll));
        click(kShowAll);
        // Show all appends 2, 5, 1 and 3 after 4.
        EXPECT_EQ(shown().elements(), (std::vector<int>{4, 2, 5, 1, 3}));
        EXPECT_EQ(shown().selected(), 0) << "the list was not empty: its selection stays";
        EXPECT_FALSE(enabled(kShow));
        EXPECT_FALSE(enabled(kShowAll));
        click(kShow); // nothing selected there: nothing happens
        EXPECT_EQ(shown().count(), 5);
    });
}

TEST_F(ToolbarDialogFixture, OkWritesBothToolbarsInStepAndKeepsTheLastPosition) {
    const int result = run(1, 2, [&](const std::function<void(int)>& click) {
        shown().select(1);
        click(kHide); // element 2
        shown().select(1);
        click(kHide); // element 3
        // Command 1 ends the dialog with OK.
        click(1);
    });
    EXPECT_EQ(result, 1);
    // Shown positions come first, then hidden ones in list order, and the last position 6 stays
    // last. Bar 2 gets the same order shifted by 10.
    EXPECT_EQ(layout.bar(1)->elements, (std::vector<int>{1, 4, 5, 2, 3, 6}));
    EXPECT_EQ(layout.bar(2)->elements, (std::vector<int>{11, 14, 15, 12, 13, 16}));
    for (int e : {1, 4, 5, 6, 11, 14, 15, 16})
        EXPECT_TRUE(layout.element(e)->visible) << e;
    for (int e : {2, 3, 12, 13})
        EXPECT_FALSE(layout.element(e)->visible) << e;
    // What the frame then stores in the profile.
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::Vertical, false), "v++001+004+005-002-003+006");
}

TEST_F(ToolbarDialogFixture, CancelChangesNothing) {
    const std::string before = formatToolbarArrangement(layout, ToolbarChoice::Horizontal, false);
    const int result = run(2, 1, [&](const std::function<void(int)>& click) {
        click(kHideAll);
        // Hide all, then Cancel: the changes made in the lists never reach the layout.
        click(2);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::Horizontal, false), before);
    // Bar 1 is untouched too; it is written in its original order with every position shown.
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::Vertical, false), "v++001+002+003+004+005+006");
}

TEST_F(ToolbarDialogFixture, AToolbarOfOnePositionOffersNothing) {
    // With one position there is only the kept last position, so both lists start empty and no
    // button is enabled.
    layout = twoToolbars(1);
    run(1, 2, [&](const std::function<void(int)>& click) {
        EXPECT_EQ(shown().count() + hidden().count(), 0);
        for (int id : {kHide, kHideAll, kShow, kShowAll})
            EXPECT_FALSE(enabled(id)) << id;
        click(1);
    });
    EXPECT_EQ(layout.bar(1)->elements, (std::vector<int>{1}));
}

TEST_F(ToolbarDialogFixture, AnOtherToolbarThatCannotKeepInStepIsLeftAlone) {
    LayoutModel model = layout.model();
    model.bars[2].elements.pop_back(); // one position short
    layout.setModel(std::move(model));
    run(1, 2, [&](const std::function<void(int)>& click) {
        // Bar 2 has 5 positions against bar 1's 6, so entries carry 0 in the low byte.
        EXPECT_EQ(shown().items.front(), 1u << 8) << "no partner element";
        shown().select(0);
        click(kHide);
        click(1);
    });
    // Hidden element 1 moves after 2 to 5, before the last position 6.
    EXPECT_EQ(layout.bar(1)->elements, (std::vector<int>{2, 3, 4, 5, 1, 6}));
    // Bar 2 keeps its order, and element 11 its visibility, because it is not kept in step.
    EXPECT_EQ(layout.bar(2)->elements, (std::vector<int>{11, 12, 13, 14, 15}));
    EXPECT_TRUE(layout.element(11)->visible);
}
