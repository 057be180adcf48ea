#pragma once

#include "platform/Result.h"

#include <optional>

namespace tolva::platform {

// The desktop's own record of which program opens web pages, XML files,
// Internet shortcuts and web addresses. UI thread only.
class DesktopDefaults {
public:
    virtual ~DesktopDefaults() = default;

    // Makes this program the desktop's handler of all of them.
    virtual Status makeDefault() = 0;
    // Whether the desktop opens web addresses with this program; nothing when
    // the desktop cannot say (its tools are missing).
    virtual std::optional<bool> isDefault() = 0;
};

} // namespace tolva::platform
