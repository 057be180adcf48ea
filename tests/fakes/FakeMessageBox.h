#pragma once

#include "platform/MessageBox.h"

#include <string>
#include <vector>

namespace tolva::test {

// Records every message box instead of showing it, and answers with a fixed result.
class FakeMessageBox : public platform::MessageBox {
public:
    struct Shown {
        platform::WindowId owner = platform::kNoWindow;
        std::string text;
        std::string caption;
        platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok;
        platform::MessageBoxIcon icon = platform::MessageBoxIcon::None;
    };

    platform::MessageBoxResult show(platform::WindowId owner, std::string_view text, std::string_view caption,
                                    platform::MessageBoxButtons buttons,
                                    platform::MessageBoxIcon icon) override;

    std::vector<Shown> shown;
    platform::MessageBoxResult answer = platform::MessageBoxResult::Ok;
};

} // namespace tolva::test
