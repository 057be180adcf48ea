/*
 * Damages copies of a small, well-formed resource DLL and checks that ResourceLibrary::fromBytes
 * refuses each one with a message instead of crashing. The base file is built once per suite with
 * the real toolchain, from a 2x2 bitmap and a fixture script. locate walks the base's PE headers
 * to find the offsets the damages rewrite. A second group damages only the bitmap's info header:
 * the file must still open, but looking up that bitmap must fail.
 */
#include "skin/PackageBuilder.h"
#include "skin/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace tolva {
namespace {

// Reads a little-endian 32-bit value. .at() throws rather than reading past the end of the vector.
uint32_t read32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 | uint32_t(bytes.at(at + 2)) << 16 |
           uint32_t(bytes.at(at + 3)) << 24;
}
void write32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}
// Stores a little-endian 16-bit value, low byte first.
void write16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// Where the interesting structures of the base package lie, found by walking its
// headers the plain way (the base is well-formed, so no checks are needed here).
struct Layout {
    size_t pe = 0;           // "PE\0\0"
    size_t sectionTable = 0; // first section header
    size_t resources = 0;    // file offset of the resource directory
    size_t typeEntry = 0;    // the root's first entry (type level)
    size_t nameDirectory = 0;
    size_t dataEntry = 0;    // the first resource's data entry
    size_t bitmapHeader = 0; // bitmap 7's BITMAPINFOHEADER
};

// The dword at 0x3C gives the PE signature's offset. From the signature, the section count is at
// +6 and the optional header's size is at +20. The 40-byte section headers start after the 24
// bytes of signature and COFF header plus the optional header. In the .rsrc section header, the
// dword at +20 is the file offset of its raw data.
Layout locate(const std::vector<uint8_t>& bytes) {
    Layout at;
    at.pe = read32(bytes, 0x3C);
    uint16_t sections = uint16_t(bytes[at.pe + 6] | bytes[at.pe + 7] << 8);
    uint16_t optional = uint16_t(bytes[at.pe + 20] | bytes[at.pe + 21] << 8);
    at.sectionTable = at.pe + 24 + optional;
    for (uint16_t i = 0; i < sections; ++i) {
        size_t header = at.sectionTable + 40u * i;
        if (std::string(reinterpret_cast<const char*>(&bytes[header]), 5) == ".rsrc")
            at.resources = read32(bytes, header + 20);
    }
    // A resource directory is a 16-byte header followed by 8-byte entries. The second dword of an
    // entry is an offset in which the high bit marks a subdirectory, which is why the offsets are
    // masked with 0x7FFFFFFF.
    auto firstEntry = [&](size_t directory) {
        return at.resources + directory + 16;
    };
    at.typeEntry = firstEntry(0);
    at.nameDirectory = read32(bytes, at.typeEntry + 4) & 0x7FFFFFFF;
    size_t languageDirectory = read32(bytes, firstEntry(at.nameDirectory) + 4) & 0x7FFFFFFF;
    // Follows the first entry at each of the three levels (type, name, language). The language
    // entry carries no high bit and points at the data entry.
    at.dataEntry = at.resources + (read32(bytes, firstEntry(languageDirectory) + 4) & 0x7FFFFFFF);
    return at;
}

class MalformedPackageTest : public ::testing::Test {
protected:
    // The bitmap is written into the folder before buildPackage runs, because the fixture script
    // names it.
    static void SetUpTestSuite() {
        s_folder = new test::TempFolder;
        // A 2x2 24-bit bitmap: file header, info header, two padded rows.
        std::vector<uint8_t> bmp(14 + 40 + 16, 0);
        bmp[0] = 'B', bmp[1] = 'M';
        write32(bmp, 2, static_cast<uint32_t>(bmp.size()));
        // The pixel data starts at 54 = 14 + 40, right after the two headers, since a 24-bit
        // bitmap has no palette here.
        write32(bmp, 10, 54);
        write32(bmp, 14, 40);
        write32(bmp, 18, 2);
        write32(bmp, 22, 2);
        write16(bmp, 26, 1);
        write16(bmp, 28, 24);
        test::writeBytes(s_folder->path() / "small.bmp", bmp);
        auto built = test::buildPackage(s_folder->path(), "small", test::fixtureText("small.rc"));
        ASSERT_TRUE(built);
        s_base = new std::vector<uint8_t>(test::readBytes(*built));
    }
    static void TearDownTestSuite() {
        delete s_folder;
        delete s_base;
    }
    static inline test::TempFolder* s_folder = nullptr;
    static inline std::vector<uint8_t>* s_base = nullptr;
};

TEST_F(MalformedPackageTest, TheUndamagedBaseOpens) {
    auto library = ResourceLibrary::fromBytes(*s_base);
    ASSERT_TRUE(library) << library.error();
    EXPECT_EQ(library->string(1), "first");
    EXPECT_TRUE(library->bitmap(7));
    EXPECT_TRUE(library->menu(128));
}

// Each damage must make opening the file fail with a message, never crash.
TEST_F(MalformedPackageTest, DamagedFilesAreRefusedWithAMessage) {
    const Layout at = locate(*s_base);
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    const Damage damages[] = {
        {"empty file",
         [](auto& b) {
             b.clear();
         }},
        {"cut inside the DOS header",
         [](auto& b) {
             b.resize(0x30);
         }},
        {"cut inside the COFF header",
         [&](auto& b) {
             b.resize(at.pe + 10);
         }},
        {"cut inside the optional header",
         [&](auto& b) {
             // This cut falls 40 bytes into the optional header.
             b.resize(at.pe + 24 + 40);
         }},
        {"cut inside the section table",
         [&](auto& b) {
             b.resize(at.sectionTable + 20);
         }},
        {"cut inside the resource directory",
         [&](auto& b) {
             b.resize(at.resources + 20);
         }},
        {"no MZ",
         [](auto& b) {
             b[0] = 'X';
         }},
        {"PE header offset past the end",
         [](auto& b) {
             write32(b, 0x3C, 0x7FFFFFF0);
         }},
        {"PE signature damaged",
         [&](auto& b) {
             b[at.pe + 1] = 'X';
         }},
        {"unknown optional header",
         [&](auto& b) {
             // The first 16 bits after the 24-byte signature and COFF header are the optional
             // header's magic number.
             write16(b, at.pe + 24, 0x1234);
         }},
        {"too many sections",
         [&](auto& b) {
             // With 0xFFFF headers of 40 bytes each, the section table would run far past the end
             // of the file.
             write16(b, at.pe + 6, 0xFFFF);
         }},
        {"root directory points at itself",
         [&](auto& b) {
             // 0x80000000 names a subdirectory at offset 0, which is the root itself. A walk that
             // followed it unchecked would never end.
             write32(b, at.typeEntry + 4, 0x80000000);
         }},
        {"name level points back at the type level",
         [&](auto& b) {
             // Rewrites the name directory's first entry to point at the name directory itself,
             // forming a cycle one level down.
             write32(b, at.resources + at.nameDirectory + 16 + 4, 0x80000000 | uint32_t(at.nameDirectory));
         }},
        {"directory entry count past the end",
         [&](auto& b) {
             // Offset 14 of a resource directory is its count of ID entries; the count of named
             // entries is at 12.
             write16(b, at.resources + 14, 0xFFFF);
         }},
        {"subdirectory offset past the end",
         [&](auto& b) {
             write32(b, at.typeEntry + 4, 0xFFFFFFF0);
         }},
        {"data size past the end",
         [&](auto& b) {
             // A data entry holds the data's RVA at +0 and its size at +4.
             write32(b, at.dataEntry + 4, 0x7FFFFFF0);
         }},
        {"data address in no section",
         [&](auto& b) {
             write32(b, at.dataEntry, 0xFFFFFF00);
         }},
        {"data address plus size wraps around",
         [&](auto& b) {
             // 0xFFFFFFF0 + 0x20 wraps past 32 bits to 0x10, so a bounds check that adds address
             // and size without care would pass it.
             write32(b, at.dataEntry, 0xFFFFFFF0);
             write32(b, at.dataEntry + 4, 0x20);
         }},
    };
    for (const auto& damage : damages) {
        // Each damage starts from a fresh copy of the base, so no two damages combine.
        std::vector<uint8_t> bytes = *s_base;
        damage.apply(bytes);
        auto library = ResourceLibrary::fromBytes(bytes);
        ASSERT_FALSE(library) << damage.what;
        EXPECT_FALSE(library.error().empty()) << damage.what;
    }
}

// A file that opens can still hold a damaged bitmap: its lookup fails, nothing is allocated for it.
TEST_F(MalformedPackageTest, DamagedBitmapHeadersFailTheirLookup) {
    struct Damage {
        const char* what;
        // Offsets follow BITMAPINFOHEADER: header size at 0, width at 4, height at 8, bit count at
        // 14 and compression at 16.
        size_t offset; // within the info header
        uint32_t value;
        bool sixteenBits;
    };
    const Damage damages[] = {
        {"absurd width", 4, 100000, false},
        {"absurd height", 8, 100000, false},
        {"width times height too large", 4, 16000, false},
        {"most negative height", 8, 0x80000000u, false},
        {"zero width", 4, 0, false},
        {"height beyond the pixel data", 8, 40, false},
        {"unknown header size", 0, 7, false},
        {"header size past the end", 0, 4000, false},
        {"unsupported depth", 14, 3, true},
        {"unknown compression", 16, 9, false},
        {"run-length coding on 24 bits", 16, 1, false},
    };
    for (const auto& damage : damages) {
        std::vector<uint8_t> bytes = *s_base;
        // Find the header by its known first bytes: size 40, width 2, height 2.
        size_t at = 0;
        for (size_t i = 0; i + 12 <= bytes.size(); ++i) {
            if (read32(bytes, i) == 40 && read32(bytes, i + 4) == 2 && read32(bytes, i + 8) == 2) {
                at = i;
                break;
            }
        }
        // A match at 0 cannot be the header, because the file begins with its MZ header, so 0
        // means no match was found.
        ASSERT_NE(at, 0u);
        if (damage.sixteenBits)
            write16(bytes, at + damage.offset, static_cast<uint16_t>(damage.value));
        else
            write32(bytes, at + damage.offset, damage.value);
        // This case needs both width and height changed, which one Damage entry cannot express, so
        // the height is written here.
        if (std::string(damage.what) == "width times height too large")
            write32(bytes, at + 8, 16000);
        auto damaged = ResourceLibrary::fromBytes(bytes);
        // Damage inside one bitmap must not stop the whole package from opening.
        ASSERT_TRUE(damaged) << damage.what;
        auto bitmap = damaged->bitmap(7);
        ASSERT_FALSE(bitmap) << damage.what;
    }
}

} // namespace
} // namespace tolva
