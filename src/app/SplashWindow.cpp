/*
 * Shows the start-up picture in its own window. The constructor converts the Dib to a platform
 * bitmap, becomes the window's handler, centres the window and shows it. The destructor hides the
 * window and unregisters, so no paint reaches a destroyed object.
 */
#include "app/SplashWindow.h"

namespace tolva {

SplashWindow::SplashWindow(std::unique_ptr<platform::Window> window, platform::Graphics& graphics,
                           const Dib& picture)
    : m_window(std::move(window)), m_picture(graphics.createBitmap(picture)) {
    m_window->setHandler(this);
    const Rect screen = m_window->workArea();
    const Size size{picture.width, picture.height};
    // With a work area from 0 to 1024 and a 400-pixel-wide picture, left = 0 + (1024 - 400) / 2 =
    // 312.
    const Point topLeft{screen.left + (screen.right - screen.left - size.width) / 2,
                        screen.top + (screen.bottom - screen.top - size.height) / 2};
    m_window->setFrameRect(rectAt(topLeft, size));
    m_window->show();
}

SplashWindow::~SplashWindow() {
    m_window->hide();
    m_window->setHandler(nullptr);
}

void SplashWindow::onPaint(platform::Canvas& canvas, const Rect&) {
    // When the bitmap could not be made, nothing is painted. Otherwise the whole bitmap is drawn
    // at the origin, whatever the dirty rectangle.
    if (m_picture)
        canvas.drawBitmap(*m_picture, rectAt({0, 0}, m_picture->size()), {0, 0});
}

} // namespace tolva
