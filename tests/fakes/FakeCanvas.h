#pragma once

#include "fakes/FakeBitmap.h"
#include "platform/Canvas.h"

#include <string>
#include <vector>

namespace tolva::test {

// A canvas that really draws into a FakeBitmap (fills, blits with the colour
// key, text as a solid box per character) and keeps a log, so tests can both
// sample pixels and check which pixels an operation wrote.
class FakeCanvas : public platform::Canvas {
public:
    enum class OpKind { Fill, Blit, Text };
    struct Op {
        OpKind kind;
        Rect dest; // the written area after clipping; empty when nothing was written
        std::string text;
    };

    explicit FakeCanvas(FakeBitmap& target) : m_target(target) {}

    Size size() const override { return m_target.size(); }
    void fillRect(const Rect& rect, platform::Colour colour) override;
    void drawBitmap(const platform::Bitmap& bitmap, const Rect& source, Point dest,
                    std::optional<platform::Colour> key) override;
    void drawText(const Rect& box, std::string_view text, const platform::Font& font,
                  platform::Colour colour) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;

    // Forgets the log and the counters (the pixels stay).
    void resetLog();
    // Whether every pixel written since the last reset lies inside rect.
    bool wroteOnlyInside(const Rect& rect) const;

    std::vector<Op> ops;
    int64_t pixelsWritten = 0;
    Region written; // every pixel written since the last reset

    // Width of one character of the fake text.
    static constexpr int kCharWidth = 6;

private:
    Rect clip() const;
    void note(OpKind kind, const Rect& dest, std::string text = {});

    FakeBitmap& m_target;
    std::vector<Rect> m_clips;
};

} // namespace tolva::test
