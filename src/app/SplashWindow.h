#pragma once

#include "app/StartupServices.h"
#include "platform/Canvas.h"
#include "platform/Window.h"

#include <memory>

namespace tolva {

// The picture shown while the program starts: a borderless window exactly as
// large as the picture, centred on the screen. It goes when destroyed.
class SplashWindow : public SplashScreen, private platform::WindowHandler {
public:
    SplashWindow(std::unique_ptr<platform::Window> window, platform::Graphics& graphics, const Dib& picture);
    ~SplashWindow() override;

private:
    void onPaint(platform::Canvas& canvas, const Rect& dirty) override;

    std::unique_ptr<platform::Window> m_window;
    std::unique_ptr<platform::Bitmap> m_picture;
};

} // namespace tolva
