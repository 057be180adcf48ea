#pragma once

#include "platform/Clipboard.h"

namespace tolva::platform {

// The CLIPBOARD selection (what Ctrl+C and Ctrl+V use), not the primary selection.
class GtkTextClipboard : public Clipboard {
public:
    std::optional<std::string> text() override;
    void setText(std::string_view text) override;
};

} // namespace tolva::platform
