#pragma once

#include "fakes/FakeBitmap.h"
#include "fakes/FakeCanvas.h"
#include "platform/Window.h"

#include <optional>
#include <string>
#include <vector>

namespace tolva::test {

// A window that remembers what was asked of it. Its "screen" is a FakeBitmap
// of the client size; paint() runs the handler's paint on it, as the system
// would for the invalidated area.
class FakeWindow : public platform::Window {
public:
    explicit FakeWindow(Rect frame = {100, 100, 740, 580}) : frame(frame), screen(clientSize()) {}

    void setHandler(platform::WindowHandler* h) override { handler = h; }
    void setTitle(std::string_view t) override { title = t; }
    Rect frameRect() const override { return frame; }
    Size clientSize() const override { return {frame.width(), frame.height()}; }
    void setFrameRect(const Rect& rect) override;
    void move(Point topLeft) override;
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    void minimise() override { ++minimiseCount; }
    void present() override {
        ++presentCount;
        show();
    }
    bool isMinimised() const override { return minimised; }
    void invalidate(const Rect& rect) override { invalidated.push_back(rect); }
    void setShape(const std::optional<Region>& s) override {
        shape = s;
        ++shapeChanges;
    }
    void capturePointer() override { captured = true; }
    void releasePointer() override { captured = false; }
    void setCursor(platform::Cursor c) override { cursor = c; }
    Rect workArea() const override { return work; }
    void addChild(platform::ChildWindow& child) override { children.push_back(&child); }
    void removeChild(platform::ChildWindow& child) override;

    // Paints `dirty` (the whole client area when empty) through the handler onto
    // the screen bitmap and returns the canvas used, with its log.
    FakeCanvas& paint(Rect dirty = {});

    platform::WindowHandler* handler = nullptr;
    Rect frame;
    std::vector<Rect> moves; // every rectangle the window was given, in order
    std::string title;
    bool visible = false;
    int minimiseCount = 0;
    int presentCount = 0;
    bool minimised = false;
    std::vector<Rect> invalidated;
    std::optional<Region> shape;
    int shapeChanges = 0;
    bool captured = false;
    platform::Cursor cursor = platform::Cursor::Arrow;
    Rect work{0, 0, 1280, 1024};
    std::vector<platform::ChildWindow*> children;
    FakeBitmap screen;

private:
    std::optional<FakeCanvas> m_paintCanvas;
};

} // namespace tolva::test
