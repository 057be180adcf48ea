#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

namespace tolva::test {

// Records every message box instead of showing it; answers with the queued answers in
// turn, then with `answer`.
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
    std::deque<platform::MessageBoxResult> answers;
    platform::MessageBoxResult answer = platform::MessageBoxResult::Ok;
};

} // namespace tolva::test
