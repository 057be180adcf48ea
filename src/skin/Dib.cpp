/*
 * Turns a packed bitmap into 0xAARRGGBB pixels, top row first, every pixel fully opaque.
 * readHeader reads either header form and leaves the reader at the colour table. decodeDib checks
 * depth, compression and size before allocating anything, then reads the palette. It either
 * replays the run-length stream into a buffer prefilled with palette colour 0, or walks
 * fixed-stride rows, picking palette entries or splitting bit fields through Channel.
 */
#include "skin/Dib.h"

#include "skin/ByteReader.h"

#include <array>
#include <bit>
#include <string>

namespace tolva {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
// Alpha set on every output pixel; on its own it is opaque black, the colour given to palette
// indices past the table.
constexpr uint32_t kOpaque = 0xFF000000;

Error dibError(const std::string& what) {
    return Error{"Bitmap is damaged: " + what + "."};
}

// Defaults describe an uncompressed bitmap with no stated palette count, so the core form fills
// only size and depth.
struct Header {
    int32_t width = 0;
    int32_t height = 0; // negative: rows stored top-down
    uint16_t bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t coloursUsed = 0;
    std::array<uint32_t, 3> masks{}; // red, green, blue for bit fields
    bool core = false;               // BITMAPCOREHEADER: palette entries are three bytes
};

// One channel of a bit-field pixel, scaled to eight bits.
struct Channel {
    uint32_t mask = 0;
    // shift is the position of the mask's lowest set bit; bits is its set-bit count capped at
    // eight, which decides whether extract must scale up.
    int shift = 0;
    int bits = 0;

    // A zero mask leaves shift and bits at 0, and extract then returns 0. Example 0x03E0: shift 5,
    // 0x1F remains, bits 5.
    explicit Channel(uint32_t m) : mask(m) {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            bits = std::popcount(mask >> shift);
            if (bits > 8)
                bits = 8; // keep the top eight bits of wider channels
        }
    }
    uint32_t extract(uint32_t pixel) const {
        if (mask == 0)
            return 0;
        // Wider channels lose their low bits: a 10-bit field keeps raw >> 2, in 0..255.
        uint32_t raw = (pixel & mask) >> shift;
        int width = std::popcount(mask >> shift);
        if (width > 8)
            raw >>= (width - 8);
        if (bits == 8)
            return raw;
        // Spread the value over the full range: 5 bits 31 -> 255.
        uint32_t maxValue = (1u << bits) - 1;
        // Rounded scaling: a 5-bit value of 16 gives (4080 + 15) / 31 = 132.
        return (raw * 255 + maxValue / 2) / maxValue;
    }
};

// Leaves the reader on the first colour-table byte; range checks on the values are left to
// decodeDib.
Result<Header> readHeader(ByteReader& in) {
    Header header;
    auto size = in.u32();
    if (!size)
        return dibError("its header is cut short");
    // The core form stores width and height unsigned, so such a bitmap is never top-down.
    if (*size == 12) {
        // The plane count that follows the size is always 1 and changes nothing.
        auto width = in.u16(), height = in.u16();
        in.skip(2);
        auto bits = in.u16();
        // The size reads and the skip fail together with this read, so one check covers all of
        // them.
        if (!bits)
            return dibError("its header is cut short");
        header.width = *width;
        header.height = *height;
        header.bitCount = *bits;
        header.core = true;
        return header;
    }
    // Sizes up to 1024 admit the longer header forms; fields this code does not know are passed by
    // the seek below.
    if (*size < 40 || *size > 1024)
        return dibError("its header size " + std::to_string(*size) + " is unknown");
    // start is where the size field began, so start + size is the first byte after the header
    // whatever its length.
    size_t start = in.position() - 4;
    // Skipped: the plane count (always 1), the image size (the rows say it)
    // and the resolution; a failed skip fails the reads after it.
    auto width = in.i32(), height = in.i32();
    in.skip(2);
    auto bits = in.u16();
    auto compression = in.u32();
    in.skip(12);
    auto used = in.u32(), important = in.u32();
    // important is read only to move past it; checking the last read covers every read since the
    // size.
    if (!important)
        return dibError("its header is cut short");
    header.width = *width;
    header.height = *height;
    header.bitCount = *bits;
    header.compression = *compression;
    header.coloursUsed = *used;
    if (header.compression == kBiBitfields) {
        // The masks follow a plain info header, and sit inside the larger headers.
        for (auto& mask : header.masks) {
            auto value = in.u32();
            if (!value)
                return dibError("its colour masks are cut short");
            mask = *value;
        }
    }
    // Passes the rest of a longer header; for a 40-byte header this lands back on the masks just
    // read.
    if (!in.seek(start + *size))
        return dibError("its header is cut short");
    if (header.compression == kBiBitfields && *size == 40) {
        // The plain header keeps its masks after itself: they were read above, step over them.
        if (!in.skip(12))
            return dibError("its colour masks are cut short");
    }
    return header;
}

} // namespace

Result<Dib> decodeDib(std::span<const uint8_t> data) {
    ByteReader in(data);
    auto parsed = readHeader(in);
    if (!parsed)
        return Error{parsed.error()};
    Header header = parsed.value();

    const int bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return dibError(std::to_string(bits) + " bits per pixel are not supported");
    switch (header.compression) {
    case kBiRgb:
        break;
    case kBiRle8:
        if (bits != 8)
            return dibError("8-bit run-length coding needs 8 bits per pixel");
        break;
    case kBiRle4:
        if (bits != 4)
            return dibError("4-bit run-length coding needs 4 bits per pixel");
        break;
    case kBiBitfields:
        if (bits != 16 && bits != 32)
            return dibError("bit fields need 16 or 32 bits per pixel");
        break;
    default:
        return dibError("compression " + std::to_string(header.compression) + " is not supported");
    }

    const bool topDown = header.height < 0;
    const int64_t width = header.width;
    // Negating in 64 bits keeps a height of INT32_MIN from overflowing.
    const int64_t height = topDown ? -int64_t{header.height} : int64_t{header.height};
    if (width <= 0 || height <= 0)
        return dibError("its size is empty or negative");
    // A 16384 by 1024 image exactly meets the pixel limit; 16384 by 1025 does not.
    if (width > kMaxDibSide || height > kMaxDibSide || width * height > kMaxDibPixels)
        return dibError("its size " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
    if (topDown && header.compression != kBiRgb && header.compression != kBiBitfields)
        return dibError("a compressed bitmap cannot be stored top-down");

    // Colour table: always for up to 8 bits, optional (and unused) above.
    size_t paletteCount = header.coloursUsed;
    // A count of 0 or above 2^bits means the full table: 4 bits give 16 entries.
    if (bits <= 8) {
        size_t maxCount = size_t{1} << bits;
        if (paletteCount == 0 || paletteCount > maxCount)
            paletteCount = maxCount;
    }
    const size_t entrySize = header.core ? 3 : 4;
    // Dividing instead of multiplying keeps a huge count from overflowing, and passing this check
    // lets every read in the loop succeed.
    if (paletteCount > in.remaining() / entrySize)
        return dibError("its colour table runs past the end");
    // Above 8 bits the table is read only to step over it; the vector stays empty.
    std::vector<uint32_t> palette(bits <= 8 ? paletteCount : 0);
    for (size_t i = 0; i < paletteCount; ++i) {
        auto entry = in.bytes(entrySize);
        // Entries are stored blue, green, red (plus a pad byte unless core) and packed as
        // 0xFFRRGGBB.
        if (i < palette.size())
            palette[i] = kOpaque | (uint32_t{(*entry)[2]} << 16) | (uint32_t{(*entry)[1]} << 8) | (*entry)[0];
    }
    // An index past the table, possible with a short count or in run-length data, gives opaque
    // black instead of reading out of bounds.
    auto colour = [&](uint32_t index) {
        return index < palette.size() ? palette[index] : kOpaque;
    };

    Dib dib;
    dib.width = static_cast<int>(width);
    dib.height = static_cast<int>(height);
    // Pixel data starts at the byte right after the colour table.
    std::span<const uint8_t> pixels = data.subspan(in.position());

    if (header.compression == kBiRle8 || header.compression == kBiRle4) {
        // Pixels the stream never writes, skipped by deltas or early line ends, keep palette
        // colour 0.
        dib.pixels.assign(static_cast<size_t>(width * height), colour(0));
        // Rows are coded bottom-up; x and row count from the bottom-left corner.
        int64_t x = 0, row = 0;
        // Writes only inside the image but always advances x, so a run past the right edge is
        // dropped without shifting later pixels; row 0 lands on the last output row.
        auto put = [&](uint32_t index) {
            if (x < width && row < height)
                dib.pixels[static_cast<size_t>((height - 1 - row) * width + x)] = colour(index);
            ++x;
        };
        ByteReader rle(pixels);
        const bool four = header.compression == kBiRle4;
        while (true) {
            auto count = rle.u8(), value = rle.u8();
            if (!value)
                break; // a stream without its end code: keep what was decoded, as the system does
            if (*count > 0) {
                // Encoded run: count copies of value; in 4-bit mode the high and low nibbles
                // alternate, high first, so count 3 with 0x12 gives 1, 2, 1.
                for (int i = 0; i < *count; ++i)
                    put(four ? ((i % 2 == 0) ? (*value >> 4) : (*value & 0x0F)) : *value);
                continue;
            }
            if (*value == 0) { // end of line
                x = 0;
                ++row;
            } else if (*value == 1) { // end of bitmap
                break;
            } else if (*value == 2) { // delta
                auto dx = rle.u8(), dy = rle.u8();
                if (!dy)
                    return dibError("its run-length data ends inside a move");
                // A move past the image only makes later writes fall outside and be dropped by
                // put.
                x += *dx;
                row += *dy;
            } else { // absolute run
                // Literal run of n indices; 4-bit packs two per byte, so 5 pixels take 3 bytes.
                size_t n = *value;
                size_t byteCount = four ? (n + 1) / 2 : n;
                auto run = rle.bytes(byteCount);
                if (!run)
                    return dibError("its run-length data runs past the end");
                for (size_t i = 0; i < n; ++i)
                    put(four ? ((i % 2 == 0) ? ((*run)[i / 2] >> 4) : ((*run)[i / 2] & 0x0F)) : (*run)[i]);
                // Literal runs are padded to an even length counted from the start of the pixel
                // data. When the pad byte is missing at the very end, decoding goes on, and the
                // next read ends the loop with what was decoded.
                if (!rle.align(2) && !rle.atEnd())
                    return dibError("its run-length data runs past the end");
            }
            // Stops once every row is passed, even without an end code.
            if (row >= height)
                break;
        }
        return dib;
    }

    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits fill 9 bytes but take 12; 10
    // pixels at 1 bit take 4.
    const size_t stride = static_cast<size_t>(((width * bits + 31) / 32) * 4);
    // One check for the whole image lets the row loop index without per-pixel checks.
    if (stride * static_cast<size_t>(height) > pixels.size())
        return dibError("its pixels run past the end");
    dib.pixels.resize(static_cast<size_t>(width * height));

    std::array<uint32_t, 3> masks = header.masks;
    // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels keep blue, green and red in
    // their low three bytes, the top byte ignored.
    if (header.compression == kBiRgb && bits == 16)
        masks = {0x7C00, 0x03E0, 0x001F};
    if (header.compression == kBiRgb && bits == 32)
        masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* line = pixels.data() + static_cast<size_t>(y) * stride;
        // Bottom-up storage: stored row 0 becomes the last output row.
        int64_t outRow = topDown ? y : height - 1 - y;
        uint32_t* out = dib.pixels.data() + static_cast<size_t>(outRow * width);
        for (int64_t x = 0; x < width; ++x) {
            uint32_t value;
            switch (bits) {
            case 1:
                // The most significant bit is the leftmost pixel.
                value = colour((line[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                value = colour((x % 2 == 0) ? (line[x / 2] >> 4) : (line[x / 2] & 0x0F));
                break;
            case 8:
                value = colour(line[x]);
                break;
            case 24:
                value = kOpaque | (uint32_t{line[3 * x + 2]} << 16) | (uint32_t{line[3 * x + 1]} << 8) |
                        line[3 * x];
                break;
            default: {
                // 16- and 32-bit pixels are read little-endian and split by the three channels,
                // with alpha forced opaque.
                uint32_t raw = bits == 16 ? uint32_t(line[2 * x] | (line[2 * x + 1] << 8))
                                          : uint32_t(line[4 * x]) | (uint32_t(line[4 * x + 1]) << 8) |
                                                (uint32_t(line[4 * x + 2]) << 16) |
                                                (uint32_t(line[4 * x + 3]) << 24);
                value = kOpaque | (red.extract(raw) << 16) | (green.extract(raw) << 8) | blue.extract(raw);
            }
            }
            out[x] = value;
        }
    }
    return dib;
}

} // namespace tolva
