#pragma once

#include "platform/OwnWindows.h"

namespace tolva::platform {

// Watches the process's own GTK top-level windows: their "destroy" (and "hide")
// ends the wait, so no window's handling has to be replaced.
class GtkOwnWindows : public OwnWindows {
public:
    bool waitForVisibleWindow() override;
    bool isOwn(uint64_t window) override;
};

} // namespace tolva::platform
