#pragma once

#include "platform/Dib.h"
#include "platform/Result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tolva {

// Limits that keep a hostile header from asking for gigabytes.
constexpr int kMaxDibSide = 16384;
constexpr int64_t kMaxDibPixels = int64_t{4096} * 4096;

// Decodes a packed DIB as stored in a bitmap resource: a BITMAPCOREHEADER or a
// BITMAPINFOHEADER (and its V4/V5 extensions), the colour table, then the pixels.
// Supported: 1, 4, 8, 16, 24 and 32 bits per pixel uncompressed, 16 and 32 bits
// with bit fields, 8-bit RLE and 4-bit RLE.
Result<Dib> decodeDib(std::span<const uint8_t> data);

} // namespace tolva
