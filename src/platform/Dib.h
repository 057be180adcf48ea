#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolva {

// A decoded device-independent bitmap: rows top-down, one 0xAARRGGBB value per
// pixel, alpha always 255 (transparency in skins comes from a mask colour, not
// from the bitmap). The drawing layer turns this into a surface of its own.
struct Dib {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

} // namespace tolva
