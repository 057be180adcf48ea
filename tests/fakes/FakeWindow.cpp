/*
 * Makes the fake window record every frame change and call the handler's onSize, with a fresh
 * screen bitmap, only when the size changes. paint() runs the handler's paint on a new FakeCanvas
 * over that bitmap, clipped to the dirty area, and keeps the canvas so the test can read its log.
 */
#include "fakes/FakeWindow.h"

#include <algorithm>

namespace tolva::test {

void FakeWindow::setFrameRect(const Rect& rect) {
    bool resized = rect.width() != frame.width() || rect.height() != frame.height();
    frame = rect;
    moves.push_back(rect);
    if (resized) {
        screen = FakeBitmap(clientSize());
        if (handler)
            handler->onSize(clientSize());
    }
}

void FakeWindow::move(Point topLeft) {
    // Only the position changes, so setFrameRect sees no resize: the screen is kept and onSize is
    // not called.
    setFrameRect(offsetBy(frame, topLeft.x - frame.left, topLeft.y - frame.top));
}

void FakeWindow::removeChild(platform::ChildWindow& child) {
    children.erase(std::remove(children.begin(), children.end(), &child), children.end());
}

FakeCanvas& FakeWindow::paint(Rect dirty) {
    if (isEmpty(dirty))
        dirty = rectAt({0, 0}, clientSize());
    // A new canvas per paint, so the returned log holds only this paint's drawing.
    m_paintCanvas.emplace(screen);
    m_paintCanvas->pushClip(dirty);
    if (handler)
        handler->onPaint(*m_paintCanvas, dirty);
    m_paintCanvas->popClip();
    return *m_paintCanvas;
}

} // namespace tolva::test
