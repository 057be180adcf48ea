#pragma once

#include "../skin/PackageBuilder.h"
#include "skin/SkinPackage.h"

#include <functional>
#include <memory>
#include <string>

namespace tolva::test {

// Writes a 24-bit BMP file whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
inline void writeBmp(const std::filesystem::path& path, int width, int height,
                     const std::function<uint32_t(int, int)>& colour) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> bytes(54 + static_cast<size_t>(stride) * height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y) {
        size_t row = 54 + static_cast<size_t>(height - 1 - y) * stride; // bottom-up
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            bytes[row + 3 * x] = static_cast<uint8_t>(c);
            bytes[row + 3 * x + 1] = static_cast<uint8_t>(c >> 8);
            bytes[row + 3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    writeBytes(path, bytes);
}

inline std::function<uint32_t(int, int)> solid(uint32_t rgb) {
    return [rgb](int, int) {
        return rgb;
    };
}

// Colours of the test skin, as 0xRRGGBB.
namespace TestColour {
constexpr uint32_t Fill = 0x0A141E;   // string 1115: 10,20,30
constexpr uint32_t Mask = 0xFF00FF;   // string 1010
constexpr uint32_t Top = 0x202080;    // top edge pieces
constexpr uint32_t Side = 0x208020;   // left and right edge pieces
constexpr uint32_t Bottom = 0x802020; // bottom edge pieces
constexpr uint32_t Cells[4] = {0xC00000, 0x00C000, 0x0000C0, 0x808080};
constexpr uint32_t Badge = 0xF0F000;
} // namespace TestColour

// A small skin: a border 24 pixels high at the top, 6 wide at the sides and 10
// high at the bottom, a top-left corner mask with a white 3-pixel triangle,
// a four-cell button strip (500, 20 x 20 cells) and a masked badge (501, a
// 10 x 10 square with a magenta centre).
inline std::unique_ptr<SkinPackage> buildTestPackage(const std::filesystem::path& folder,
                                                     LaunchMode launchMode = LaunchMode::Primary) {
    using namespace TestColour;
    writeBmp(folder / "top.bmp", 10, 24, solid(Top));
    writeBmp(folder / "side.bmp", 6, 10, solid(Side));
    writeBmp(folder / "bottom.bmp", 10, 10, solid(Bottom));
    writeBmp(folder / "mask.bmp", 4, 4, [](int x, int y) { return x + y < 3 ? 0xFFFFFFu : 0x000000u; });
    writeBmp(folder / "strip.bmp", 80, 20, [](int x, int) { return Cells[x / 20]; });
    writeBmp(folder / "badge.bmp", 10, 10,
             [](int x, int y) { return x >= 3 && x < 7 && y >= 3 && y < 7 ? Mask : Badge; });
    std::string rc = "STRINGTABLE\nBEGIN\n 1010, \"255,0,255\"\n 1115, \"10,20,30\"\nEND\n";
    for (int n : {100, 101, 102})
        rc += std::to_string(n) + " BITMAP \"top.bmp\"\n";
    for (int n : {120, 121, 122})
        rc += std::to_string(n) + " BITMAP \"bottom.bmp\"\n";
    for (int n : {110, 111, 112, 130, 131, 132})
        rc += std::to_string(n) + " BITMAP \"side.bmp\"\n";
    rc += "200 BITMAP \"mask.bmp\"\n500 BITMAP \"strip.bmp\"\n501 BITMAP \"badge.bmp\"\n";
    auto dll = buildPackage(folder, "test", rc);
    if (!dll)
        return nullptr;
    auto package = SkinPackage::load(*dll, launchMode);
    return package ? std::move(*package) : nullptr;
}

} // namespace tolva::test
