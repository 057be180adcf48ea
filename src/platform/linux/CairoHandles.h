#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <memory>

namespace tolva::platform {

// Owning handles for the cairo and GObject references the adapters keep, and
// for the strings GLib hands over to be freed.
struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CairoRegionRelease {
    void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
struct GFreeRelease {
    void operator()(void* memory) const { g_free(memory); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextPtr = std::unique_ptr<cairo_t, ContextRelease>;
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionRelease>;
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectRelease>;
using GCharPtr = std::unique_ptr<char, GFreeRelease>;

} // namespace tolva::platform
