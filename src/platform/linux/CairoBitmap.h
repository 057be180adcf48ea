#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/linux/CairoHandles.h"

#include <map>

namespace tolva::platform {

// A bitmap held as an opaque cairo image surface. Masked blits use a copy in
// which the key colour's pixels are transparent, made on first use per key.
class CairoBitmap : public Bitmap {
public:
    explicit CairoBitmap(const Dib& dib);
    explicit CairoBitmap(Size size);

    Size size() const override { return m_size; }
    cairo_surface_t* surface() const { return m_surface.get(); }
    cairo_surface_t* keyedSurface(Colour key) const;
    // Drops the keyed copies; called when something draws into the bitmap.
    void contentChanged() const { m_keyed.clear(); }

private:
    Size m_size;
    SurfacePtr m_surface;
    mutable std::map<Colour, SurfacePtr> m_keyed;
};

} // namespace tolva::platform
