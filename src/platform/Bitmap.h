#pragma once

#include "platform/Geometry.h"

namespace tolva::platform {

// A picture the drawing layer can blit: made from a package's decoded DIB, or a
// blank off-screen picture that a Canvas draws into (see Graphics in Canvas.h).
class Bitmap {
public:
    virtual ~Bitmap() = default;
    virtual Size size() const = 0;
    int width() const { return size().width; }
    int height() const { return size().height; }
};

} // namespace tolva::platform
