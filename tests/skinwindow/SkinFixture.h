/*
 * Builds test layouts without a skin package and drives a SkinWindow over fake services.
 * ModelBuilder appends bars and buttons straight into a LayoutModel and links each button into its
 * bar's element list. FrameFixture hands that model to the window's layout, lays it out, and turns
 * client points into mouse events.
 */
#pragma once

#include "fakes/FakeGraphics.h"
#include "fakes/FakeTrackingOutline.h"
#include "fakes/FakeWindow.h"
#include "skin/SkinLayout.h"
#include "skin/SkinWindow.h"
#include "skinwindow/RecordingUiLoop.h"

#include <memory>

namespace tolva::test {

// A hand-made layout model: bars and elements placed directly, no package.
struct ModelBuilder {
    LayoutModel model;

    ModelBuilder() {
        // Bar 0 exists from the start, so buttons can go on it without an addBar call.
        model.bars.resize(1);
        model.bars[0].created = true;
    }
    // A bar with a record rectangle and anchors; returns its index.
    int addBar(Rect rect, int spacing = -1, int anchor1 = 0, int anchor2 = 0) {
        SkinBar b;
        b.created = true;
        b.type = BarType::Main;
        b.rect = rect;
        b.spacing = spacing;
        b.anchor1 = anchor1;
        b.anchor2 = anchor2;
        model.bars.push_back(b);
        return static_cast<int>(model.bars.size()) - 1;
    }
    // A button with a picture strip of four cells; returns its index.
    int addButton(int bar, int x, int y, int w, int h, int command = 0x46E, int anchor = 0,
                  int bitmap = 500) {
        SkinElement e;
        e.name = "b";
        e.bar = bar;
        e.x = x;
        e.y = y;
        e.width = w;
        e.height = h;
        e.command = command;
        e.anchor = anchor;
        e.bitmap = bitmap;
        model.elements.push_back(e);
        int index = static_cast<int>(model.elements.size()) - 1;
        // The bar index must already exist; it is used unchecked.
        model.bars[static_cast<size_t>(bar)].elements.push_back(index);
        return index;
    }
    SkinElement& el(int index) { return model.elements[static_cast<size_t>(index)]; }
    SkinBar& bar(int index) { return model.bars[static_cast<size_t>(index)]; }
};

// A frame over fakes: window, drawing, posting and the tracking outline.
struct FrameFixture {
    explicit FrameFixture(Rect frame = {100, 100, 740, 580}) : window(frame) {
        skin =
            std::make_unique<SkinWindow>(SkinWindow::Services{window, graphics, loop, &outline}, true, true);
    }
    SkinLayout& layout() { return skin->layout(); }
    void use(LayoutModel model) {
        layout().setModel(std::move(model));
        layout().layout();
    }
    // The screen point is the frame's current origin plus the client point, so after a frame
    // change, events follow the new frame.
    platform::MouseEvent at(int x, int y) const {
        platform::MouseEvent e;
        e.pos = {x, y};
        e.screen = {window.frame.left + x, window.frame.top + y};
        return e;
    }
    void move(int x, int y) { skin->onMouseMove(at(x, y)); }
    void down(int x, int y) { skin->onMouseDown(at(x, y)); }
    void up(int x, int y) { skin->onMouseUp(at(x, y)); }
    // A move comes before the press, as it would in real input.
    void click(int x, int y) {
        move(x, y);
        down(x, y);
        up(x, y);
    }

    FakeWindow window;
    FakeGraphics graphics;
    RecordingUiLoop loop;
    FakeTrackingOutline outline;
    // Declared last, so it is destroyed first, while the fakes it refers to still exist.
    std::unique_ptr<SkinWindow> skin;
};

} // namespace tolva::test
