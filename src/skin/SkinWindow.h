#pragma once

#include "platform/Canvas.h"
#include "platform/UiLoop.h"
#include "platform/Window.h"
#include "skin/SkinLayout.h"

#include <memory>
#include <string>
#include <string_view>

namespace tolva {

class SkinPackage;

// What a frame's minimum-track query answers.
struct TrackLimits {
    Size minimum; // 0 where there is no minimum
    Size maximum;
};

// The base of the skinned frames: a top-level window whose border, bars,
// elements and title are all drawn from the skin, and which moves, sizes and
// maximizes itself. It owns the SkinLayout and two window-sized off-screen
// pictures: the background (border, bar fills, elements) and the working copy
// that adds the title and is what the window shows.
//
// Painting is double-buffered: the background is composed only when the size,
// the skin or the layout changed; a changed element redraws its own rectangle
// into the background, and the window copies only what was invalidated. The
// view rectangle (where the browser views sit) is never painted over.
class SkinWindow : public platform::WindowHandler, public platform::MessageReceiver {
public:
    struct Services {
        platform::Window& window;
        platform::Graphics& graphics;
        platform::UiLoop& loop;
        platform::TrackingOutline* outline = nullptr;
    };

    // drawBorder and shapeWindow are the frame's choices for its layout.
    SkinWindow(Services services, bool drawBorder, bool shapeWindow);
    ~SkinWindow() override;
    SkinWindow(const SkinWindow&) = delete;
    SkinWindow& operator=(const SkinWindow&) = delete;

    platform::WindowId id() const { return m_id; }
    platform::Window& window() { return m_services.window; }
    platform::Graphics& graphics() { return m_services.graphics; }
    platform::UiLoop& loop() { return m_services.loop; }
    platform::TrackingOutline* outline() { return m_services.outline; }
    SkinLayout& layout() { return m_layout; }
    const SkinLayout& layout() const { return m_layout; }

    // The skin to draw from (the frame sets it, then parses its layout set).
    void setPackage(const SkinPackage* package);
    const SkinPackage* package() const { return m_package; }

    // Sets the title text and redraws the title bar.
    void setTitle(std::string title);
    const std::string& title() const { return m_title; }

    void setMinimumTrackSize(Size minimum) { m_minimum = minimum; }
    TrackLimits trackLimits() const;

    // Recompose everything on the next paint (after a parse or a skin change).
    void invalidateAll();
    void toggleMaximize(bool savePlacement = true);

    // Posts a message to this frame.
    void postToSelf(platform::MessageId id, uint64_t wparam, int64_t lparam = 0);

    // Used by the layout: the element's rectangle changed in the background;
    // bring it to the window.
    void backgroundChanged(const Rect& rect);
    platform::Canvas* backgroundCanvas() { return m_backgroundCanvas.get(); }

    // --- What frames define ---------------------------------------------------
    virtual Rect clientRect() const;
    virtual bool showsTitle() const { return false; }
    virtual platform::Colour titleColour() const { return 0; }
    virtual const platform::Font& titleFont() const { return m_titleFont; }
    // Where the browser views sit; the skin is never painted there.
    virtual Rect viewRect() const { return {}; }
    // A part inside the view rectangle that the skin paints all the same.
    virtual Rect excludedRect() const { return {}; }
    virtual void loadLayout() {}
    virtual void applySkin() {}
    // Puts the window where tracking ended; mode Move only moves it.
    virtual void applyTrackingRect(const Rect& rect, TrackingMode mode);
    virtual void enteredMaximized() {}
    virtual void leftMaximized(const Rect& /*saved*/) {}
    virtual Rect workArea() const { return m_services.window.workArea(); }
    virtual bool mayTrack() const { return true; }
    // The address the frame shows and the reporting server's address: titles of
    // such pages are not drawn when only the title is repainted.
    virtual std::string currentAddress() const { return {}; }
    virtual std::string reportingServer() const { return {}; }
    // The pointer moved over an element it may hover (again), or left the
    // element it was over for empty frame area.
    virtual void pointerOverElement(int /*index*/) {}
    virtual void pointerLeftElements() {}

    // --- Window events ----------------------------------------------------------
    void onPaint(platform::Canvas& canvas, const Rect& dirty) override;
    void onMouseDown(const platform::MouseEvent& event) override;
    void onMouseUp(const platform::MouseEvent& event) override;
    void onMouseMove(const platform::MouseEvent& event) override;
    void onDoubleClick(const platform::MouseEvent& event) override;
    void onMouseLeave() override;
    void onSize(Size size) override;
    // The system close posts the frame's close command instead of closing.
    bool onCloseRequest() override;

    void onMessage(platform::Message&) override {}

    // The pixels the paint copies to the window: everything but the view, with
    // the "search" bar left out of the strip above it, plus the excluded rectangle.
    Region paintedArea() const;

private:
    void compose();
    bool ensureBitmaps(Size size);
    // Draws the title over the background where it meets `dirty`.
    void paintTitle(platform::Canvas& canvas, const Rect& dirty) const;
    bool titleHidden(bool fullPaint) const;

    Services m_services;
    platform::WindowId m_id = platform::kNoWindow;
    const SkinPackage* m_package = nullptr;
    SkinLayout m_layout;
    std::string m_title;
    platform::Font m_titleFont{"Sans", 13, true};
    Size m_minimum;
    bool m_needsCompose = true;

    // Which rule set hides the title: the full paint's, until the title
    // alone changes.
    bool m_titleByFullPaintRule = true;

    // Border and bars, window-sized. The title is drawn over it at each paint
    // rather than into a second copy: that copy cost as much memory again.
    Size m_bitmapSize;
    std::unique_ptr<platform::Bitmap> m_background;
    std::unique_ptr<platform::Canvas> m_backgroundCanvas;
};

} // namespace tolva
