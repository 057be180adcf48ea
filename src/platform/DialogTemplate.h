#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolva {

// A field of a dialog template that holds either a number (an atom or a resource
// number) or a text; `none` when the template leaves it empty.
struct NameOrNumber {
    enum class Kind { None, Number, Text };
    Kind kind = Kind::None;
    uint16_t number = 0;
    std::string text;

    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }
};

// Predefined control classes, given in templates by atom.
enum class ControlClass : uint16_t {
    Button = 0x80,
    Edit = 0x81,
    Static = 0x82,
    ListBox = 0x83,
    ScrollBar = 0x84,
    ComboBox = 0x85
};

// Rectangles are in dialog units, relative to the dialog's client area.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DialogFont {
    int pointSize = 0;
    int weight = 0; // extended templates only; 0 = normal
    bool italic = false;
    int charset = 0;
    std::string typeface;
};

struct DialogControl {
    uint32_t helpId = 0; // extended templates only
    uint32_t style = 0;
    uint32_t exStyle = 0;
    DialogRect rect;
    uint32_t id = 0; // 16 bits in normal templates
    NameOrNumber windowClass;
    NameOrNumber text;                 // a number here names a resource (an icon or bitmap)
    std::vector<uint8_t> creationData; // rarely used; kept as bytes
};

struct DialogTemplate {
    bool extended = false; // DLGTEMPLATEEX
    uint32_t helpId = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    DialogRect rect;
    NameOrNumber menu;
    NameOrNumber windowClass;
    std::string title;
    std::optional<DialogFont> font; // present when the style has DS_SETFONT
    std::vector<DialogControl> controls;
};

constexpr uint32_t kDsSetFont = 0x40;

} // namespace tolva
