/*
 * Creates FakeBitmaps, counting DIB-based and blank ones separately, and wraps FakeBitmaps in
 * FakeCanvases that draw into their pixels.
 */
#include "fakes/FakeGraphics.h"

namespace tolva::test {

std::unique_ptr<platform::Bitmap> FakeGraphics::createBitmap(const Dib& dib) {
    ++bitmapsFromDibs;
    return std::make_unique<FakeBitmap>(dib);
}

std::unique_ptr<platform::Bitmap> FakeGraphics::createBitmap(Size size) {
    ++blankBitmaps;
    return std::make_unique<FakeBitmap>(size);
}

std::unique_ptr<platform::Canvas> FakeGraphics::canvasOn(platform::Bitmap& bitmap) {
    auto* fake = dynamic_cast<FakeBitmap*>(&bitmap);
    // A bitmap not made by this fake has no readable pixels, so no canvas is returned.
    if (!fake)
        return nullptr;
    return std::make_unique<FakeCanvas>(*fake);
}

} // namespace tolva::test
