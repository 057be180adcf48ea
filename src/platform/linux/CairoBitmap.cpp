/*
 * Keeps a bitmap as a cairo RGB24 image surface, either filled from a DIB or left blank, and
 * derives ARGB32 copies of it for masked drawing. A surface that cannot be made, or a DIB whose
 * pixel count does not match its size, leaves the bitmap reporting a zero size. keyedSurface
 * builds one copy per key colour and caches it until contentChanged clears the cache.
 */
#include "platform/linux/CairoBitmap.h"

#include <cstring>

namespace tolva::platform {

namespace {

// Pixels of an ARGB32 or RGB24 image surface are native-endian 0xAARRGGBB words,
// the same layout as a decoded DIB.
uint32_t* row(cairo_surface_t* surface, int y) {
    // The stride is in bytes and may exceed width times four, so rows are addressed one by one.
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

} // namespace

CairoBitmap::CairoBitmap(const Dib& dib)
    : m_size{dib.width, dib.height},
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, dib.width, dib.height)) {
    if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS ||
        dib.pixels.size() != static_cast<size_t>(dib.width) * static_cast<size_t>(dib.height)) {
        m_size = {};
        return;
    }
    // Direct writes to the pixels sit between a flush and mark_dirty, as cairo requires for
    // touching surface data.
    cairo_surface_flush(m_surface.get());
    for (int y = 0; y < dib.height; ++y)
        std::memcpy(row(m_surface.get(), y), &dib.pixels[static_cast<size_t>(y) * dib.width],
                    static_cast<size_t>(dib.width) * sizeof(uint32_t));
    cairo_surface_mark_dirty(m_surface.get());
}

CairoBitmap::CairoBitmap(Size size)
    : m_size(size), m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height)) {
    if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS)
        m_size = {};
}

cairo_surface_t* CairoBitmap::keyedSurface(Colour key) const {
    auto found = m_keyed.find(key);
    if (found != m_keyed.end())
        return found->second.get();
    SurfacePtr keyed(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_size.width, m_size.height));
    // On failure nothing is cached, so a later call tries again.
    if (cairo_surface_status(keyed.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(m_surface.get());
    cairo_surface_flush(keyed.get());
    // RGB24 leaves the top byte undefined, so only the low 24 bits are compared; matching pixels
    // become all-zero (transparent), the rest opaque.
    const uint32_t keyPixel = dibPixelOf(key) & 0xFFFFFFu;
    for (int y = 0; y < m_size.height; ++y) {
        const uint32_t* in = row(m_surface.get(), y);
        uint32_t* out = row(keyed.get(), y);
        for (int x = 0; x < m_size.width; ++x) {
            uint32_t rgbPart = in[x] & 0xFFFFFFu;
            out[x] = rgbPart == keyPixel ? 0u : (0xFF000000u | rgbPart);
        }
    }
    cairo_surface_mark_dirty(keyed.get());
    return m_keyed.emplace(key, std::move(keyed)).first->second.get();
}

} // namespace tolva::platform
