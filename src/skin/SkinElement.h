#pragma once

#include <string>

namespace tolva {

// What an element is. Web links are read as WebLink and end the parse as one of
// the three link kinds, which say where the frame opens their target.
enum class ElementKind : int {
    Button = 0,
    WebLink = 1,
    MenuButton = 2,
    ContentLink = 4,   // opens in the content panel
    SidePaneLink = 5,  // opens in the side pane, titled with the label
    BillboardLink = 6, // opens in the billboard panel when the skin shows it
    Image = 8,
};

constexpr int kNoCommand = -1;
constexpr int kExplicitNoCommand = -2;
// An element's bar when it belongs to no bar: its bar index was out of range.
constexpr int kNoBar = -1;

// Anchor values: the corner of the owning bar that x and y are measured from.
constexpr int kAnchorTopLeft = 0;
constexpr int kAnchorTopRight = 1;
constexpr int kAnchorBottomLeft = 2;
constexpr int kAnchorBottomRight = 3;
constexpr int kAnchorUnset = 4; // treated as top-left

// One element record of the layout description, as the parse fills it.
struct SkinElement {
    ElementKind kind = ElementKind::Button;
    bool visible = true;
    bool shown = true; // images and the "more" button start hidden; the bar layout decides
    bool masked = false;
    std::string name;
    int command = kNoCommand; // message posted to the frame on a click
    int bitmap = 0;
    int bitmap2 = 0;
    int cellWidth2 = 0;
    int cellHeight2 = 0;
    int anchor = kAnchorUnset;
    bool toggle = false; // stays down after a click until its group releases it
    int x = 0;
    int y = 0;
    int width = 0; // also the cell size of the image strip
    int height = 0;
    int offsetX2 = 0;
    int offsetY2 = 0;
    int extra1 = 0; // the picture record's two further integers
    int extra2 = 0;
    int group = -1; // 1..19, 0 for menu buttons, -1 none
    int bar = 0;
    int identifier = -1;
    int menu = -1;
    std::string target; // web links: address or "javascript:" text
    std::string label;
    bool hasTooltip = false;
    int tooltipString = 0;

    bool isLink() const {
        return kind == ElementKind::ContentLink || kind == ElementKind::SidePaneLink ||
               kind == ElementKind::BillboardLink || kind == ElementKind::WebLink;
    }
};

} // namespace tolva
