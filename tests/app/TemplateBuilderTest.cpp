// Every dialog template the language packages ship, built by the GTK dialog builder.
#include "app/LanguageDialogs.h"
#include "app/LanguagePackage.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "platform/linux/GtkTemplateDialog.h"
#include "skin/PackageBuilder.h"
#include "skin/SkinPackage.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>

using namespace tolva;

namespace {

// The dialogs of the shipped packages (packages/lang/common/ids.h).
constexpr int kShippedDialogs[] = {330, 363, 366, 367, 372, 380,  390,  520,
                                   600, 700, 940, 960, 985, 8000, 9000, 9130};

// Handles pending GTK events without blocking, so that shown widgets receive their allocations.
// The 200-iteration cap stops a steady stream of events from hanging the test.
void settle() {
    for (int i = 0; i < 200 && gtk_events_pending(); ++i)
        gtk_main_iteration_do(FALSE);
}

// One instance per language package file name; SetUp loads it from the install folder.
class TemplateBuilder : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Without a display, gtk_init_check fails, and the test is skipped rather than failed.
        if (!gtk_init_check(nullptr, nullptr))
            GTEST_SKIP() << "no display";
        auto loaded = LanguagePackage::load(std::filesystem::path(TOLVA_INSTALL_DIR) / GetParam());
        // A failed ASSERT in SetUp ends the test before language is used.
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        language = std::move(*loaded);
    }
    std::unique_ptr<LanguagePackage> language;
};

} // namespace

// For each shipped dialog id, the template must parse and every control must map to a known widget
// kind. After the dialog is built and shown, each control's outermost widget must also lie inside
// the template's rectangle, converted to pixels.
TEST_P(TemplateBuilder, EveryShippedTemplateBuildsWithKnownClassesInsideItsClientArea) {
    for (int id : kShippedDialogs) {
        auto layout = language->dialog(id);
        ASSERT_TRUE(layout.ok()) << id << ": " << layout.error();
        for (const DialogControl& control : layout->controls)
            EXPECT_NE(platform::dialogControlKind(control), platform::DialogControlKind::Unknown)
                << "dialog " << id << " control " << control.id;
        // Language palette, no skin, no other options.
        platform::GtkTemplateDialog dialog(
            *layout, nullptr, {dialogPalette(*language, nullptr, platform::PaletteSource::Language), {}});
        // Every control visible, so each gets the place it asks for.
        for (const DialogControl& control : layout->controls)
            dialog.setVisible(static_cast<int>(control.id), true);
        // Allocations are only real after the window is shown and its events are handled.
        gtk_widget_show(dialog.window());
        settle();
        // Allocations count from the window, above which sits the caption bar.
        GtkAllocation client;
        gtk_widget_get_allocation(dialog.clientArea(), &client);
        // The template's size is in dialog units. units() turns it into the pixel bounds that each
        // control must fit within.
        const int width = dialog.units().x(layout->rect.width);
        const int height = dialog.units().y(layout->rect.height);
        for (const DialogControl& control : layout->controls) {
            GtkWidget* widget = dialog.controlWidget(static_cast<int>(control.id));
            ASSERT_NE(widget, nullptr);
            // A control may sit inside wrapper widgets. The ancestor directly under the client
            // area is the one that takes up space there.
            while (gtk_widget_get_parent(widget) != dialog.clientArea())
                widget = gtk_widget_get_parent(widget);
            GtkAllocation place;
            gtk_widget_get_allocation(widget, &place);
            // Moves the position into client coordinates. For example, a client area at y = 30 and
            // a widget at y = 40 give y = 10.
            place.x -= client.x;
            place.y -= client.y;
            EXPECT_GE(place.x, 0);
            EXPECT_GE(place.y, 0);
            EXPECT_LE(place.x + place.width, width) << "dialog " << id << " control " << control.id;
            EXPECT_LE(place.y + place.height, height) << "dialog " << id << " control " << control.id;
        }
    }
}

// The downloads window's list: each row's buttons show as the row allows and report its id.
TEST_P(TemplateBuilder, TheDownloadsListShowsEachRowsButtonsAndReportsItsId) {
    // Builds the downloads dialog without showing it; the buttons are found through the widget
    // tree alone.
    auto layout = language->dialog(language_dialog::kDownloads);
    ASSERT_TRUE(layout.ok()) << layout.error();
    platform::GtkTemplateDialog dialog(
        *layout, nullptr, {dialogPalette(*language, nullptr, platform::PaletteSource::Language), {}});
    platform::TransferList* list = dialog.transferList(downloads_control::kList);
    ASSERT_NE(list, nullptr);
    // A control id that is not a list returns no list.
    EXPECT_EQ(dialog.transferList(downloads_control::kClearFinished), nullptr);
    std::vector<uint64_t> cancelled;
    std::vector<uint64_t> opened;
    // Two labels, then one callback per button, each given the id of its row.
    list->setButtons({"Cancel", "Open folder", [&](uint64_t id) { cancelled.push_back(id); },
                      [&](uint64_t id) {
                          opened.push_back(id);
                      }});
    // The flag pattern of the running row is expected to show Cancel only. The finished row's
    // reversed pattern is expected to show Open folder only.
    platform::DownloadRow running{7, "a.bin", "1 KB of 2 KB", 0.5, true, false};
    platform::DownloadRow done{8, "b.bin", "Done", 1, false, true};
    list->setRows({running, done});
    // Every button of a row, in the order of its rows.
    auto buttons = [&dialog] {
        std::vector<GtkWidget*> found;
        std::function<void(GtkWidget*)> walk = [&](GtkWidget* widget) {
            if (GTK_IS_BUTTON(widget))
                found.push_back(widget);
            else if (GTK_IS_CONTAINER(widget)) {
                GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
                for (GList* c = children; c; c = c->next)
                    walk(GTK_WIDGET(c->data));
                g_list_free(children);
            }
        };
        walk(dialog.controlWidget(downloads_control::kList));
        return found;
    };
    auto shown = buttons();
    // Two rows times two buttons: hidden buttons still exist in the tree.
    ASSERT_EQ(shown.size(), 4u);
    // Row 7: Cancel only; row 8: Open folder only.
    EXPECT_TRUE(gtk_widget_get_visible(shown[0]) != gtk_widget_get_visible(shown[1]));
    // Clicking only the visible buttons proves that each one reports its own row's id: 7 to
    // cancel, 8 to open.
    for (GtkWidget* button : shown) {
        if (gtk_widget_get_visible(button))
            gtk_button_clicked(GTK_BUTTON(button));
    }
    EXPECT_EQ(cancelled, std::vector<uint64_t>{7});
    EXPECT_EQ(opened, std::vector<uint64_t>{8});
    // A cleared row goes with its widgets.
    list->setRows({running});
    // After the rows are reset to one, only that row's two buttons remain.
    EXPECT_EQ(buttons().size(), 2u);
}

// Runs the parameterised tests once for each of the three shipped language packages.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, TemplateBuilder, ::testing::Values("en.dll", "es.dll", "fr.dll"));

// Builds a language package from a fixture whose colours differ from the shipped default skin's.
// The Language source must copy the language's colours, while the Skin source reads each colour k
// from the skin's settings at 1200 + k.
TEST(DialogPalette, LanguageDialogsIgnoreTheSkinsColoursAndSkinDialogsTakeThem) {
    const std::filesystem::path install = TOLVA_INSTALL_DIR;
    // A language whose colours are not the shipped skin's.
    test::TempFolder folder;
    auto built = test::buildPackage(folder.path(), "language", test::fixtureText("language.rc"));
    ASSERT_TRUE(built);
    auto language = LanguagePackage::load(*built);
    ASSERT_TRUE(language.ok()) << language.error();
    auto skin = SkinPackage::load(install / "skin" / "default.dll", LaunchMode::Primary);
    ASSERT_TRUE(skin.ok()) << skin.error();
    const platform::DialogPalette fromLanguage =
        dialogPalette(**language, skin->get(), platform::PaletteSource::Language);
    const platform::DialogPalette fromSkin =
        dialogPalette(**language, skin->get(), platform::PaletteSource::Skin);
    for (size_t k = 0; k < platform::DialogPalette::kCount; ++k) {
        EXPECT_EQ(fromLanguage.colours[k], (*language)->colours()[k]) << k;
        EXPECT_EQ(fromSkin.colours[k], (*skin)->settings().colour(1200 + static_cast<int>(k))) << k;
    }
    // If both palettes were equal, the loop above could not tell which source was used.
    EXPECT_NE(fromLanguage.colours, fromSkin.colours) << "the fixture should tell the sources apart";
    // Without a skin the skin's dialogs fall back to the language's palette.
    EXPECT_EQ(dialogPalette(**language, nullptr, platform::PaletteSource::Skin).colours,
              fromLanguage.colours);
}
