#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "skin/SkinBar.h"
#include "skin/SkinBorder.h"
#include "skin/SkinElement.h"
#include "skin/WellKnownSlot.h"
#include "skin/WindowTracking.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tolva {

class SkinPackage;
class SkinWindow;

enum class NamedBar : int { Url = 0, Status = 1, Title = 2, Lock = 3, Progress = 4, Search = 5 };
constexpr size_t kNamedBarCount = 6;
constexpr std::array<std::string_view, kNamedBarCount> kNamedBarNames = {"url",  "status",   "title",
                                                                         "lock", "progress", "search"};

// The four bars the frames place specially; -1 when the layout has none.
struct SpecialBars {
    int hsep = -1;
    int vsep = -1;
    int maxiy = -1;
    int maxix = -1;
};

constexpr size_t kGroupCount = 20;
constexpr size_t kMailImageCapacity = 10;

// Everything one parse of the layout description produces. A parse builds a
// fresh model and hands it over whole, so no index of an earlier parse survives.
struct LayoutModel {
    std::vector<SkinElement> elements; // the elements read, in record order
    std::vector<SkinBar> bars;         // the package's bar count; bar 0 is the root
    std::array<int, kWellKnownSlotCount> slots;
    int namedMenuButton = -1;
    std::array<int, kNamedBarCount> namedBars;
    SpecialBars specialBars;
    std::array<std::vector<int>, kGroupCount> groups;
    std::vector<int> mailImages; // image elements named with "mail_", at most ten

    LayoutModel() {
        slots.fill(-1);
        namedBars.fill(-1);
    }
    int slot(WellKnownSlot which) const { return slots[static_cast<size_t>(which)]; }
    int namedBar(NamedBar which) const { return namedBars[static_cast<size_t>(which)]; }
};

// Element looks: which picture of the strip an element shows.
enum ElementState : int { kStateNormal = 0, kStateDisabled = 1, kStateHover = 2, kStatePressed = 3 };

// Pictures of an element's strip, left to right.
enum ElementCell : int { kCellNormal = 0, kCellHover = 1, kCellPressed = 2, kCellDisabled = 3 };

// An element's state at run time, beside its parsed record.
struct ElementRuntime {
    int state = kStateNormal;
    bool enabled = true;
    bool released = true;        // toggles: up; false while latched down
    bool menuClosedMark = false; // set when a menu button's menu closed with the pointer on it
    int enterMessage = 0;        // posted on hover / leave when positive
    int leaveMessage = 0;
    bool handCursor = true;
    Rect rect; // laid out, in client coordinates
    // The picture strips, loaded on first use; a failed load is not retried.
    std::unique_ptr<platform::Bitmap> image;
    bool imageFailed = false;
    std::unique_ptr<platform::Bitmap> secondImage;
    bool secondImageFailed = false;
};

// The picture cell an element shows for its state (cells: normal, hover,
// pressed, disabled).
int chooseCell(int state, bool enabled, bool latched);

// The model of a frame's skinned surface, and its life on screen. The parse
// fills the model; the owning SkinWindow has it lay out bars and elements,
// paint (the border through SkinBorder), hit-test, and follow the pointer
// (hover, press, and window moves and resizes through WindowTracking).
//
// The layout is the model's one writer: frames change bars and elements
// through the operations below, never the model itself.
class SkinLayout {
public:
    // Margin the hit test leaves inside every element.
    static constexpr int kHitShrink = 2;
    // Width of the resizing zones along the window's edges.
    static constexpr int kEdgeZone = WindowTracking::kEdgeZone;

    void setModel(LayoutModel model);
    const LayoutModel& model() const { return m_model; }

    int elementCount() const { return static_cast<int>(m_model.elements.size()); }
    int barCount() const { return static_cast<int>(m_model.bars.size()); }
    // Null for an index outside the arrays.
    const SkinElement* element(int index) const {
        return index >= 0 && index < elementCount() ? &m_model.elements[static_cast<size_t>(index)] : nullptr;
    }
    const SkinBar* bar(int index) const {
        return index >= 0 && index < barCount() ? &m_model.bars[static_cast<size_t>(index)] : nullptr;
    }
    // The first element with this identifier, or -1.
    int findByIdentifier(int identifier) const {
        for (int i = 0; i < elementCount(); ++i) {
            if (m_model.elements[static_cast<size_t>(i)].identifier == identifier)
                return i;
        }
        return -1;
    }

    // --- What frames change -------------------------------------------------
    // Each ignores an index outside the arrays and lays the bars out again
    // where that is needed.

    void setBarVisible(int bar, bool visible);
    // The bar's record rectangle, before its anchors place it.
    void setBarRect(int bar, const Rect& rect);
    // 0: the bar draws its elements whole.
    void setBarClipWidth(int bar, int clipWidth);
    // `to` takes the fill and separator colours of `from`.
    void copyBarColours(int from, int to);
    // The bar's elements in a new order (the same elements).
    void setBarElements(int bar, std::vector<int> elements);
    void setElementVisible(int index, bool visible);
    // Messages posted (with the element index) when the pointer enters and
    // leaves the element; 0 for none.
    void setHoverMessages(int index, int enterMessage, int leaveMessage);
    // A toggle held down (latched) or let up, drawn anew.
    void setLatched(int index, bool latched);

    // --- Run time -----------------------------------------------------------

    void setOwner(SkinWindow* owner) { m_owner = owner; }
    void setPackage(const SkinPackage* package);
    void setFrameBitmap(int index, int number) { m_border.setFrameBitmap(index, number); }
    void setSizeGrip(int index) { m_sizeGrip = element(index) ? index : -1; }
    int sizeGrip() const { return m_sizeGrip; }
    void setDrawBorder(bool on) { m_border.setDrawBorder(on); }
    void setShapeWindow(bool on) { m_border.setShapeWindow(on); }

    const ElementRuntime* runtime(int index) const {
        return element(index) ? &m_runtime[static_cast<size_t>(index)] : nullptr;
    }
    Rect elementRect(int index) const;
    // The laid-out rectangle of a bar; empty for a bar that is not laid out.
    Rect barRect(int index) const;
    std::optional<Rect> barRect(NamedBar which) const;

    // Lays out bars and elements for the client size, when something changed.
    void markDirty() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }
    void layout();

    // Paints the border over the whole canvas (window-sized), and gives the
    // window its shape when the border was not current.
    void paintBorder(platform::Canvas& canvas);
    bool borderCurrent() const { return m_border.isCurrent(); }
    int topBorder() const { return m_border.top(); }
    int bottomBorder() const { return m_border.bottom(); }
    int leftBorder() const { return m_border.left(); }
    int rightBorder() const { return m_border.right(); }
    // The window shape for the client size (the rectangle less the corner
    // masks' white pixels, or the whole rectangle while maximized).
    Region windowShape() const { return m_border.shape(m_package, m_client, m_maximized); }

    // Draws the coloured bars and every drawable element (bars 1 and up, then bar 0).
    void paintBars(platform::Canvas& canvas);
    void drawElement(platform::Canvas& canvas, int index);
    // Whether the element can be drawn and hit: visible, shown, with a bitmap, in a visible bar.
    bool canDraw(int index) const;

    int hitTest(Point p) const;
    // The element's second picture strip (cells bitmap2 of width2 x height2), or null.
    const platform::Bitmap* secondImageOf(int index);

    void setState(int index, int state);
    void setEnabled(int index, bool enabled);
    void releaseGroup(int group, int exceptIndex);
    // The popup menu of a menu button closed.
    void menuClosed(int index, bool pointerOver);

    // Pointer events, in client coordinates with the screen point beside.
    void onMouseMove(Point p, Point screen, int minWidth, int minHeight);
    bool onButtonDown(Point p, Point screen);
    void onButtonUp(Point p, Point screen);
    // Chooses the cursor and tracking mode for the pointer at p; inClient is
    // false outside the client area.
    void onSetCursor(Point p, bool inClient);
    void onDoubleClick(Point p);
    void onMouseLeave();
    bool toggleMaximize(const Rect& workArea, bool savePlacement);
    void onSize(Size client);

    bool isMaximized() const { return m_maximized; }
    int hovered() const { return m_hovered; }
    bool isTracking() const { return m_tracking.isTracking(); }
    TrackingMode trackingMode() const { return m_tracking.mode(); }
    const Rect& trackingRect() const { return m_tracking.rect(); }
    Size clientSize() const { return m_client; }

private:
    SkinBar* mutableBar(int index) {
        return bar(index) ? &m_model.bars[static_cast<size_t>(index)] : nullptr;
    }
    const platform::Bitmap* imageOf(int index);
    void layoutBar(int k, const Rect& barArea);
    Rect placeElement(const SkinElement& e, const Rect& barArea, std::optional<int> rowX) const;
    int drawnWidth(int index) const;
    bool postsOnPress(int index) const;
    void post(int message, int index);
    void enter(int index);
    void leave();
    bool pressElement(int index);
    void redrawElement(int index);
    void startTracking(Point screen);
    void stopTracking();
    std::unique_ptr<platform::Bitmap> loadBitmap(int number) const;
    void showCursor(platform::Cursor cursor);

    LayoutModel m_model;
    std::vector<ElementRuntime> m_runtime;
    std::vector<Rect> m_barRects;

    SkinWindow* m_owner = nullptr;
    const SkinPackage* m_package = nullptr;
    SkinBorder m_border;
    int m_sizeGrip = -1;
    bool m_maximized = false;
    bool m_dirty = true;
    Size m_client;

    int m_hovered = -1;
    int m_pressed = -1; // the element the button went down on, until it comes up
    WindowTracking m_tracking;
    Rect m_normalRect; // the window's rectangle before it was maximized
    platform::Cursor m_cursor = platform::Cursor::Arrow;
};

} // namespace tolva
