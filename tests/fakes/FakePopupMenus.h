#pragma once

#include "platform/Menu.h"

#include <optional>
#include <vector>

namespace tolva::test {

// Records every menu it is asked to show and answers with a fixed choice.
class FakePopupMenus : public platform::PopupMenus {
public:
    struct Shown {
        std::vector<platform::MenuEntry> entries;
        Point at;
    };

    platform::MenuOutcome track(platform::Window&, const std::vector<platform::MenuEntry>& entries,
                                Point screen) override {
        shown.push_back({entries, screen});
        return {choice, pointer, !choice && pointer.x >= 0};
    }

    std::vector<Shown> shown;
    std::optional<uint32_t> choice;
    Point pointer{-1, -1};
};

} // namespace tolva::test
