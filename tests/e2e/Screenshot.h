/*
 * Reads a binary PPM screenshot into memory and returns single pixels as 0xRRGGBB, for comparison
 * with expected colours. readPpm fills an Image, and Image::at indexes its row-major RGB bytes.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A screenshot as ImageMagick's "import" writes it in the PPM format.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // 0xRRGGBB
    uint32_t at(int x, int y) const {
        // In row-major RGB, (2,1) in a 1024-wide image starts at byte (1*1024+2)*3 = 3078.
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    }
};

// A binary PPM (P6, maxval 255).
inline bool readPpm(const std::filesystem::path& path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.width >> image.height >> maxval;
    // Skips the single whitespace byte after maxval that precedes the pixel data.
    in.get();
    if (magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0 || image.width > 8192 ||
        image.height > 8192)
        return false;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    // False when the file ends before width*height*3 bytes have been read.
    return static_cast<bool>(in);
}
