#pragma once

#include <cstdint>
#include <vector>

namespace tolva {

// A rectangle by its edges; right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
    bool empty() const { return width <= 0 || height <= 0; }
};

inline bool contains(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline bool isEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
inline Rect intersect(const Rect& a, const Rect& b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    return isEmpty(r) ? Rect{} : r;
}
inline Rect offsetBy(const Rect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline Rect rectAt(Point origin, Size size) {
    return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
}

// A set of pixels as disjoint rectangles: a window's shape, or the part of a
// window a paint must cover. Shapes are the window rectangle less a few corner
// pixels, so a plain list stays short.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& rect) {
        if (!isEmpty(rect))
            m_rects.push_back(rect);
    }

    const std::vector<Rect>& rects() const { return m_rects; }
    bool empty() const { return m_rects.empty(); }
    int64_t area() const;
    bool contains(Point p) const;
    Rect bounds() const;

    void subtract(const Rect& cut);
    // Adds the pixels of rect that are not in the region yet.
    void unite(const Rect& rect);

private:
    std::vector<Rect> m_rects;
};

} // namespace tolva
