/*
 * Builds one resource DLL per suite from a fixture script, generated bitmaps and a text file, then
 * checks what ResourceLibrary decodes from it. The checks cover UTF-8 strings found by number,
 * bitmaps at 1, 4, 8, 24 and 32 bits and in 8-bit run-length form, normal and extended menus and
 * dialogs, and text resources returned as stored. The entry list is compared with wrestool's
 * listing of the same file. SetUp opens the built file afresh for each test, and the last test
 * checks that fromBytes agrees with openFile.
 */
#include "skin/ResourceLibrary.h"
#include "skin/PackageBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <set>
#include <tuple>

namespace tolva {
namespace {

using test::TempFolder;

// A BMP file: the 14-byte file header, then a BITMAPINFOHEADER, palette and rows
// (each padded to four bytes, bottom-up unless the height is negative).
std::vector<uint8_t> bmpFile(int width, int height, int bits, uint32_t compression,
                             const std::vector<uint32_t>& palette, const std::vector<uint8_t>& pixels) {
    // The DIB part (info header, palette and pixels) is built first, so its size is known when the
    // 14-byte file header is written in front of it.
    std::vector<uint8_t> dib;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        dib.push_back(static_cast<uint8_t>(v));
        dib.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Fields go in BITMAPINFOHEADER order: header size, width, height, planes, bit count,
    // compression, image size, two resolutions, colours used and colours important.
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(static_cast<uint16_t>(bits));
    put32(compression);
    put32(static_cast<uint32_t>(pixels.size()));
    put32(2835);
    put32(2835);
    put32(static_cast<uint32_t>(palette.size()));
    put32(0);
    for (uint32_t colour : palette)
        put32(colour & 0xFFFFFF);
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    std::vector<uint8_t> file = {'B', 'M'};
    // The file header holds the total size, two reserved zero words as one dword, and the pixel
    // offset. The offset is 14 + 40 plus 4 bytes per palette entry.
    uint32_t total = 14 + static_cast<uint32_t>(dib.size());
    uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
    for (uint32_t v : {total, 0u, offset})
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// Rows of packed pixels from a function giving each pixel's raw value.
std::vector<uint8_t> packRows(int width, int height, int bits,
                              const std::function<uint32_t(int, int)>& value) {
    // Each row is rounded up to whole 32-bit words. Width 10 at 1 bit gives (10 + 31) / 32 * 4 = 4
    // bytes, and width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    size_t stride = static_cast<size_t>(((width * bits + 31) / 32) * 4);
    std::vector<uint8_t> rows(stride * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        uint8_t* line = rows.data() + stride * static_cast<size_t>(row);
        for (int x = 0; x < width; ++x) {
            uint32_t v = value(x, row);
            // Pixels narrower than a byte are packed from the most significant bit. At 4 bits, x =
            // 1 lands in byte 0 with shift 8 - 4 - 4 = 0, the low nibble.
            if (bits < 8)
                line[x * bits / 8] |= static_cast<uint8_t>(v << (8 - bits - (x * bits) % 8));
            else
                for (int byte = 0; byte < bits / 8; ++byte)
                    line[x * bits / 8 + byte] = static_cast<uint8_t>(v >> (8 * byte));
        }
    }
    return rows;
}

// A 16-step grey ramp: i * 0x111111 runs from 0x000000 up to 15 * 0x111111 = 0xFFFFFF.
const std::vector<uint32_t> kGreys = [] {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i)
        palette.push_back(i * 0x111111);
    return palette;
}();

// Each fixture bitmap and the colour it must show at (x, y), counted from the top.
struct BitmapCase {
    unsigned id;
    int width, height;
    // Gives the full 0xAARRGGBB value at (x, y) counted from the top, with alpha always 0xFF.
    std::function<uint32_t(int, int)> expected;
};

// A function-local static, built on first use and shared by every test in the file.
const std::vector<BitmapCase>& bitmapCases() {
    static const std::vector<BitmapCase> cases = {
        {101, 10, 3,
         [](int x, int y) {
             return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
         }},
        {102, 5, 2,
         [](int x, int y) {
             return 0xFF000000u | kGreys[static_cast<size_t>(x + 5 * y)];
         }},
        {103, 3, 3,
         [](int x, int y) {
             // Matches eight_topdown.bmp: pixel index x + 3y in the ramp, whose entry i is i *
             // 0x010203.
             return 0xFF000000u | uint32_t(x + 3 * y) * 0x010203u;
         }},
        {104, 3, 2,
         [](int x, int y) {
             return 0xFF000000u | uint32_t(x * 80) << 16 | uint32_t(y * 100) << 8 | 7u;
         }},
        {105, 2, 2,
         [](int x, int y) {
             return 0xFF000000u | uint32_t(x * 200) << 8 | uint32_t(y * 90);
         }},
        // Run-length rows, bottom-up: the bottom row is one run of colour 1, the top
        // row an absolute run 2,3,2 that leaves its last pixel at colour 0.
        {106, 4, 2,
         [](int x, int y) {
             uint32_t colours[] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
             if (y == 1)
                 return colours[1];
             return x == 3 ? colours[0] : colours[x == 1 ? 3 : 2];
         }},
    };
    return cases;
}

void writeFixtureBitmaps(const std::filesystem::path& folder) {
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        test::writeBytes(folder / name, bytes);
    };
    // Rows are given top-down here; bottom-up files store row y at height-1-y.
    write("mono.bmp", bmpFile(10, 3, 1, 0, {0x000000, 0xFFFFFF},
                              packRows(10, 3, 1, [](int x, int row) { return (x + (2 - row)) % 2; })));
    // Index x + 5 * (1 - row) puts indices 0 to 4 in the file's bottom row, which is y = 1 when
    // counted from the top, matching case 102.
    write("four.bmp", bmpFile(5, 2, 4, 0, kGreys, packRows(5, 2, 4, [](int x, int row) {
                                  return static_cast<uint32_t>(x + 5 * (1 - row));
                              })));
    std::vector<uint32_t> ramp;
    for (uint32_t i = 0; i < 256; ++i)
        ramp.push_back(i * 0x010203u);
    // The negative height makes this file top-down, so row is written directly with no flip.
    write("eight_topdown.bmp", bmpFile(3, -3, 8, 0, ramp, packRows(3, 3, 8, [](int x, int row) {
                                           return uint32_t(x + 3 * row);
                                       })));
    write("true24.bmp", bmpFile(3, 2, 24, 0, {}, packRows(3, 2, 24, [](int x, int row) {
                                    return uint32_t(x * 80) << 16 | uint32_t((1 - row) * 100) << 8 | 7u;
                                })));
    write("true32.bmp", bmpFile(2, 2, 32, 0, {}, packRows(2, 2, 32, [](int x, int row) {
                                    return uint32_t(x * 200) << 8 | uint32_t((1 - row) * 90);
                                })));
    // The encoded bytes are: (4,1), a run of four index-1 pixels; (0,0), end of line; (0,3), an
    // absolute run 2,3,2 padded by one zero byte to an even length; (0,0), end of line; (0,1), end
    // of bitmap.
    write("rle8.bmp", bmpFile(4, 2, 8, 1, {0x102030, 0x405060, 0x708090, 0xA0B0C0},
                              {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 0, 0, 1}));
}

class ResourceLibraryTest : public ::testing::Test {
protected:
    // The bitmaps and note.txt are written into the folder before windres runs, because the
    // fixture script names them.
    static void SetUpTestSuite() {
        s_folder = new TempFolder;
        writeFixtureBitmaps(s_folder->path());
        test::writeBytes(s_folder->path() / "note.txt", [] {
            std::string text = test::fixtureText("note.txt");
            return std::vector<uint8_t>(text.begin(), text.end());
        }());
        auto built = test::buildPackage(s_folder->path(), "resources", test::fixtureText("resources.rc"));
        ASSERT_TRUE(built) << "windres or ld failed";
        s_path = *built;
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    // Every test gets its own freshly opened library, all from the one file built for the suite.
    void SetUp() override {
        auto opened = ResourceLibrary::openFile(s_path);
        ASSERT_TRUE(opened) << opened.error();
        library.emplace(std::move(opened.value()));
    }

    static inline TempFolder* s_folder = nullptr;
    static inline std::filesystem::path s_path;
    std::optional<ResourceLibrary> library;
};

TEST_F(ResourceLibraryTest, StringsAreConvertedToUtf8AndFoundByNumber) {
    EXPECT_EQ(library->string(0), "zero");
    EXPECT_EQ(library->string(1), "one"); // the first language listed, not the French block
    // Strings 0 and 15 sit in the first 16-string block and string 16 in the next, so lookups on
    // both sides of a block boundary are covered.
    EXPECT_EQ(library->string(15), "fifteen");
    EXPECT_EQ(library->string(16), "sixteen");
    // Covers two-byte accented letters, CJK characters, and a character outside the Basic
    // Multilingual Plane, which UTF-16 stores as a surrogate pair.
    EXPECT_EQ(library->string(4035), "Navegador – ñandú 漢字 😀");
    // String 2 is absent even though strings 1 and 15 share its block.
    EXPECT_FALSE(library->string(2));
    EXPECT_FALSE(library->string(65535));
}

TEST_F(ResourceLibraryTest, BitmapsOfEveryDepthDecodeToTheirPixels) {
    for (const auto& c : bitmapCases()) {
        SCOPED_TRACE("bitmap " + std::to_string(c.id));
        auto dib = library->bitmap(c.id);
        ASSERT_TRUE(dib) << dib.error();
        ASSERT_EQ(dib->width, c.width);
        ASSERT_EQ(dib->height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(dib->at(x, y), c.expected(x, y)) << "at " << x << "," << y;
    }
    EXPECT_FALSE(library->bitmap(999));
}

TEST_F(ResourceLibraryTest, NormalMenuBecomesATree) {
    auto menu = library->menu(128);
    ASSERT_TRUE(menu) << menu.error();
    EXPECT_FALSE(menu->extended);
    ASSERT_EQ(menu->items.size(), 2u);
    const MenuItem& file = menu->items[0];
    EXPECT_TRUE(file.popup);
    EXPECT_EQ(file.text, "&File");
    ASSERT_EQ(file.children.size(), 4u);
    EXPECT_EQ(file.children[0].text, "&Open\tCtrl+O");
    // The text keeps the tab that separates the accelerator, and the item keeps its command id.
    EXPECT_EQ(file.children[0].id, 200u);
    EXPECT_TRUE(file.children[1].separator);
    ASSERT_EQ(file.children[2].children.size(), 1u);
    EXPECT_TRUE(file.children[2].children[0].checked());
    EXPECT_TRUE(file.children[3].grayed());
    EXPECT_EQ(menu->items[1].id, 300u);
    EXPECT_FALSE(menu->items[1].popup);
}

TEST_F(ResourceLibraryTest, ExtendedMenuKeepsIdsStatesAndHelpIds) {
    auto menu = library->menu(129);
    ASSERT_TRUE(menu) << menu.error();
    EXPECT_TRUE(menu->extended);
    ASSERT_EQ(menu->items.size(), 1u);
    const MenuItem& view = menu->items[0];
    EXPECT_TRUE(view.popup);
    EXPECT_EQ(view.id, 400u);
    EXPECT_EQ(view.helpId, 77u);
    ASSERT_EQ(view.children.size(), 3u);
    EXPECT_TRUE(view.children[0].checked());
    EXPECT_TRUE(view.children[1].separator);
    EXPECT_TRUE(view.children[2].grayed());
    EXPECT_EQ(view.children[2].text, "Small");
}

TEST_F(ResourceLibraryTest, PlainDialogWithControls) {
    auto dialog = library->dialog(330);
    ASSERT_TRUE(dialog) << dialog.error();
    EXPECT_FALSE(dialog->extended);
    EXPECT_EQ(dialog->title, "Plain dialog");
    EXPECT_EQ(dialog->rect.x, 10);
    EXPECT_EQ(dialog->rect.y, 20);
    EXPECT_EQ(dialog->rect.width, 200);
    EXPECT_EQ(dialog->rect.height, 100);
    ASSERT_TRUE(dialog->font);
    EXPECT_EQ(dialog->font->pointSize, 8);
    EXPECT_EQ(dialog->font->typeface, "MS Sans Serif");
    ASSERT_EQ(dialog->controls.size(), 4u);
    const auto& label = dialog->controls[0];
    EXPECT_TRUE(label.windowClass.isNumber());
    EXPECT_EQ(label.windowClass.number, static_cast<uint16_t>(ControlClass::Static));
    EXPECT_EQ(label.text.text, "Name:");
    // The label's id reads as 0xFFFF, a 16-bit -1.
    EXPECT_EQ(label.id, 0xFFFFu);
    EXPECT_EQ(label.rect.x, 5);
    EXPECT_EQ(label.rect.y, 6);
    const auto& edit = dialog->controls[1];
    EXPECT_EQ(edit.windowClass.number, static_cast<uint16_t>(ControlClass::Edit));
    EXPECT_EQ(edit.id, 1001u);
    EXPECT_EQ(edit.style & 0x0080u, 0x0080u);
    EXPECT_EQ(dialog->controls[2].text.text, "OK");
    EXPECT_EQ(dialog->controls[2].windowClass.number, static_cast<uint16_t>(ControlClass::Button));
    EXPECT_TRUE(dialog->controls[3].windowClass.isText());
    EXPECT_EQ(dialog->controls[3].windowClass.text, "SYSTREEVIEW32"); // windres stores class names upper-case
    EXPECT_EQ(dialog->controls[3].style, 0x50010000u);
}

TEST_F(ResourceLibraryTest, ExtendedDialogWithFontWeightAndResourceText) {
    auto dialog = library->dialog(331);
    ASSERT_TRUE(dialog) << dialog.error();
    EXPECT_TRUE(dialog->extended);
    EXPECT_EQ(dialog->helpId, 4242u);
    EXPECT_EQ(dialog->exStyle, 0x80u);
    EXPECT_EQ(dialog->title, "Extended dialog");
    ASSERT_TRUE(dialog->font);
    EXPECT_EQ(dialog->font->pointSize, 9);
    EXPECT_EQ(dialog->font->weight, 700);
    EXPECT_TRUE(dialog->font->italic);
    EXPECT_EQ(dialog->font->typeface, "Book Antiqua");
    ASSERT_EQ(dialog->controls.size(), 2u);
    EXPECT_EQ(dialog->controls[0].id, 2u);
    // This control's text is a resource number rather than a string.
    EXPECT_EQ(dialog->controls[1].text.kind, NameOrNumber::Kind::Number);
    EXPECT_EQ(dialog->controls[1].text.number, 105);
}

TEST_F(ResourceLibraryTest, TextResourceIsReturnedAsStored) {
    // The text comes back byte for byte, including both newlines.
    EXPECT_EQ(library->text(1), "Plain text blob,\nwith two lines.\n");
    EXPECT_FALSE(library->text(2));
}

// wrestool (icoutils) reads the same file independently: both must list the same resources.
TEST_F(ResourceLibraryTest, ListsTheSameResourcesAsWrestool) {
    // Reads wrestool's -l listing line by line and strips the single quotes it puts around named
    // types, so both sets spell types the same way.
    std::string command = "wrestool -l '" + s_path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::tuple<std::string, std::string, std::string>> theirs;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char type[64] = {}, name[64] = {}, language[64] = {};
        // %63s keeps each token within its 64-byte buffer. Lines that do not yield all three
        // fields are skipped.
        if (std::sscanf(line, "--type=%63s --name=%63s --language=%63s", type, name, language) == 3) {
            std::string t = type;
            if (t.size() > 1 && t.front() == '\'')
                t = t.substr(1, t.size() - 2);
            theirs.emplace(t, name, language);
        }
    }
    pclose(pipe);
    std::set<std::tuple<std::string, std::string, std::string>> ours;
    for (const auto& entry : library->entries())
        ours.emplace(entry.type.toString(), entry.name.toString(), std::to_string(entry.language));
    EXPECT_EQ(ours, theirs);
}

TEST_F(ResourceLibraryTest, OpensTheSameFromMemory) {
    // Reads the built file into memory and opens it with fromBytes. It must list as many entries
    // as openFile did and decode strings the same way.
    auto fromMemory = ResourceLibrary::fromBytes(test::readBytes(s_path));
    ASSERT_TRUE(fromMemory) << fromMemory.error();
    EXPECT_EQ(fromMemory->entries().size(), library->entries().size());
    EXPECT_EQ(fromMemory->string(1001), "Reader fixture");
}

} // namespace
} // namespace tolva
