#pragma once

#include "fakes/FakeCanvas.h"

#include <memory>

namespace tolva::test {

// Makes FakeBitmaps and FakeCanvases; counts what it made.
class FakeGraphics : public platform::Graphics {
public:
    std::unique_ptr<platform::Bitmap> createBitmap(const Dib& dib) override;
    std::unique_ptr<platform::Bitmap> createBitmap(Size size) override;
    std::unique_ptr<platform::Canvas> canvasOn(platform::Bitmap& bitmap) override;

    int bitmapsFromDibs = 0;
    int blankBitmaps = 0;
};

} // namespace tolva::test
