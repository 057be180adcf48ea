#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <span>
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

// Limits that keep a hostile header from asking for gigabytes.
constexpr int kMaxDibSide = 16384;
constexpr int64_t kMaxDibPixels = int64_t{4096} * 4096;

// Decodes a packed DIB as stored in a bitmap resource: a BITMAPCOREHEADER or a
// BITMAPINFOHEADER (and its V4/V5 extensions), the colour table, then the pixels.
// Supported: 1, 4, 8, 16, 24 and 32 bits per pixel uncompressed, 16 and 32 bits
// with bit fields, 8-bit RLE and 4-bit RLE.
Result<Dib> decodeDib(std::span<const uint8_t> data);

} // namespace tolva
