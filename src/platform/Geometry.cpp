/*
 * Keeps a pixel set as a list of disjoint rectangles. subtract replaces each rectangle that meets
 * the cut with up to four pieces around their overlap. unite trims the new rectangle by every
 * rectangle already held and appends what is left, so the list stays disjoint and area() can
 * simply sum the pieces.
 */
#include "platform/Geometry.h"

#include <algorithm>

namespace tolva {

int64_t Region::area() const {
    int64_t total = 0;
    for (const Rect& r : m_rects)
        total += int64_t{r.width()} * r.height();
    return total;
}

bool Region::contains(Point p) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [p](const Rect& r) { return tolva::contains(r, p); });
}

Rect Region::bounds() const {
    if (m_rects.empty())
        return {};
    // Seeded with the first rectangle rather than an empty Rect, whose zero edges would drag the
    // bounds toward the origin.
    Rect b = m_rects.front();
    for (const Rect& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Cutting one rectangle out of another leaves at most four pieces:
//
//   +-----------------+
//   |      above      |
//   +------+---+------+
//   | left |cut| right|
//   +------+---+------+
//   |      below      |
//   +-----------------+
void Region::subtract(const Rect& cut) {
    if (isEmpty(cut))
        return;
    std::vector<Rect> kept;
    kept.reserve(m_rects.size() + 3);
    for (const Rect& r : m_rects) {
        Rect overlap = intersect(r, cut);
        if (isEmpty(overlap)) {
            kept.push_back(r);
            continue;
        }
        // The top and bottom strips take the full width of r, the side strips only the overlap's
        // rows, so no two pieces share a pixel.
        if (r.top < overlap.top)
            kept.push_back({r.left, r.top, r.right, overlap.top});
        if (r.left < overlap.left)
            kept.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
        if (overlap.right < r.right)
            kept.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
        if (overlap.bottom < r.bottom)
            kept.push_back({r.left, overlap.bottom, r.right, r.bottom});
    }
    m_rects = std::move(kept);
}

void Region::unite(const Rect& rect) {
    if (isEmpty(rect))
        return;
    Region added(rect);
    for (const Rect& r : m_rects)
        added.subtract(r);
    m_rects.insert(m_rects.end(), added.m_rects.begin(), added.m_rects.end());
}

} // namespace tolva
