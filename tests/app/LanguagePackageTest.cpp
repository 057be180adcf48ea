/*
 * Checks LanguagePackage against a package compiled from the language.rc fixture into a temporary
 * folder. It covers strings by number through the LanguageStrings interface, colours and version
 * read on load, and menus and dialogs by number. Load failures are checked on separate files.
 */
#include "app/LanguagePackage.h"
#include "skin/PackageBuilder.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

class LanguagePackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp asserts both the build and the load, so each test starts with a usable package.
        auto built = test::buildPackage(folder.path(), "language", test::fixtureText("language.rc"));
        ASSERT_TRUE(built);
        auto loaded = LanguagePackage::load(*built);
        ASSERT_TRUE(loaded) << loaded.error();
        package = std::move(loaded.value());
    }

    test::TempFolder folder;
    std::unique_ptr<LanguagePackage> package;
};

TEST_F(LanguagePackageTest, StringsByNumberThroughTheLanguageStringsInterface) {
    const platform::LanguageStrings& strings = *package;
    EXPECT_EQ(strings.string(4035), "Tolva");
    EXPECT_EQ(strings.string(6003), "Tolva – página");
    // Missing or negative numbers give an empty string, not an error.
    EXPECT_EQ(strings.string(4031), "");
    EXPECT_EQ(strings.string(-1), "");
}

TEST_F(LanguagePackageTest, ColoursAndVersionAreTakenOnLoad) {
    const auto& colours = package->colours();
    // Colours pack red + green·256 + blue·65536: parts 1, 2, 3 give 1 + 512 + 196608 = 197121.
    EXPECT_EQ(colours[0], 255u);
    EXPECT_EQ(colours[1], 128u * 256);
    EXPECT_EQ(colours[2], 1u + 2u * 256 + 3u * 65536);
    EXPECT_EQ(colours[3], 255u); // parts are kept within 0..255
    EXPECT_EQ(colours[4], 0u);   // absent: black
    EXPECT_EQ(colours[7], 255u * 65536);
    EXPECT_EQ(package->version(), 7);
}

TEST_F(LanguagePackageTest, MenusAndDialogsByNumber) {
    auto menu = package->menu(128);
    ASSERT_TRUE(menu) << menu.error();
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].text, "&Archivo");
    EXPECT_EQ(menu->items[0].children.at(0).id, 57665u);
    auto dialog = package->dialog(700);
    ASSERT_TRUE(dialog) << dialog.error();
    EXPECT_EQ(dialog->title, "Perfiles");
    EXPECT_EQ(dialog->controls.at(0).id, 741u);
    // Numbers with no menu or dialog yield a failed result.
    EXPECT_FALSE(package->menu(129));
    EXPECT_FALSE(package->dialog(330));
}

TEST(LanguagePackageLoad, AMissingOrDamagedFileIsAnError) {
    test::TempFolder folder;
    EXPECT_FALSE(LanguagePackage::load(folder.path() / "missing.dll"));
    // A file holding only the two bytes 'M', 'Z' fails to load with a non-empty message.
    test::writeBytes(folder.path() / "bad.dll", {'M', 'Z'});
    auto bad = LanguagePackage::load(folder.path() / "bad.dll");
    ASSERT_FALSE(bad);
    EXPECT_FALSE(bad.error().empty());
}

TEST(LanguagePackageLoad, VersionIsZeroWithoutString1000) {
    test::TempFolder folder;
    auto built = test::buildPackage(folder.path(), "empty", "STRINGTABLE\nBEGIN\n 1 \"x\"\nEND\n");
    ASSERT_TRUE(built);
    auto package = LanguagePackage::load(*built);
    ASSERT_TRUE(package) << package.error();
    EXPECT_EQ(package.value()->version(), 0);
}

} // namespace
} // namespace tolva
