#pragma once

#include "platform/Bitmap.h"
#include "platform/Dib.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tolva::test {

// A bitmap as plain pixels (0xAARRGGBB, like a decoded DIB) that tests can read.
class FakeBitmap : public platform::Bitmap {
public:
    explicit FakeBitmap(const Dib& dib) : m_size{dib.width, dib.height}, pixels(dib.pixels) {}
    explicit FakeBitmap(Size size)
        : m_size(size), pixels(static_cast<size_t>(std::max(0, size.width)) * std::max(0, size.height), 0) {}

    Size size() const override { return m_size; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * m_size.width + x]; }
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * m_size.width + x]; }

private:
    Size m_size;

public:
    std::vector<uint32_t> pixels;
};

} // namespace tolva::test
