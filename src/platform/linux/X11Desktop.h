#pragma once

#include "platform/Desktop.h"

#include <memory>

namespace tolva::platform {

// The desktop on an X11 display, with or without a window manager: windows are
// found by walking the tree below the root (managed windows sit one level
// deeper, inside their frames), and asked through the EWMH messages a window
// manager understands as well as directly.
class X11Desktop : public Desktop {
public:
    // Opens its own connection to the display named by DISPLAY.
    X11Desktop();
    ~X11Desktop() override;

    bool connected() const;

    ForeignWindow findWindowByTitle(std::string_view title) override;
    ForeignWindow findWindowByClass(std::string_view className) override;
    bool isMinimised(ForeignWindow window) override;
    void restore(ForeignWindow window) override;
    void bringToFront(ForeignWindow window) override;
    void requestClose(ForeignWindow window) override;
    void postMessage(ForeignWindow window, uint32_t message) override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace tolva::platform
