#pragma once

#include "platform/Window.h"

#include <vector>

namespace tolva::test {

// Remembers where the tracking outline was shown.
class FakeTrackingOutline : public platform::TrackingOutline {
public:
    void show(const Rect& rect) override {
        shown.push_back(rect);
        visible = true;
    }
    void hide() override { visible = false; }

    std::vector<Rect> shown;
    bool visible = false;
};

} // namespace tolva::test
