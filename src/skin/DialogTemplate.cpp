#include "skin/DialogTemplate.h"

#include "skin/ByteReader.h"

namespace tolva {

namespace {

Error dialogError(const std::string& what) {
    return Error{"Dialog is damaged: " + what + "."};
}

// A "sz_Or_Ord" field: WORD 0 = none, WORD 0xFFFF + WORD = number, else a NUL-terminated text.
std::optional<NameOrNumber> readNameOrNumber(ByteReader& in) {
    size_t start = in.position();
    auto first = in.u16();
    if (!first)
        return std::nullopt;
    NameOrNumber value;
    if (*first == 0)
        return value;
    if (*first == 0xFFFF) {
        auto number = in.u16();
        if (!number)
            return std::nullopt;
        value.kind = NameOrNumber::Kind::Number;
        value.number = *number;
        return value;
    }
    in.seek(start);
    auto text = in.utf16z();
    if (!text)
        return std::nullopt;
    value.kind = NameOrNumber::Kind::Text;
    value.text = std::move(*text);
    return value;
}

std::optional<DialogRect> readRect(ByteReader& in) {
    auto x = in.i16(), y = in.i16(), cx = in.i16(), cy = in.i16();
    if (!cy)
        return std::nullopt;
    return DialogRect{*x, *y, *cx, *cy};
}

} // namespace

// Layouts (all little-endian; each control starts on a DWORD boundary):
//
//   DLGTEMPLATE                          DLGTEMPLATEEX
//     DWORD style                          WORD 1, WORD 0xFFFF
//     DWORD exStyle                        DWORD helpId, DWORD exStyle, DWORD style
//     WORD  count                          WORD  count
//     short x, y, cx, cy                   short x, y, cx, cy
//     menu, class, title                   menu, class, title
//     [WORD points, WCHAR face[]]          [WORD points, WORD weight, BYTE italic, BYTE charset, WCHAR
//     face[]]
//
//   DLGITEMTEMPLATE                      DLGITEMTEMPLATEEX
//     DWORD style, DWORD exStyle           DWORD helpId, DWORD exStyle, DWORD style
//     short x, y, cx, cy                   short x, y, cx, cy
//     WORD  id                             DWORD id
//     class, title                         class, title
//     WORD  extra bytes, extra data        WORD  extra bytes, extra data
Result<DialogTemplate> parseDialogTemplate(std::span<const uint8_t> data) {
    ByteReader in(data);
    DialogTemplate dialog;
    auto version = in.u16(), signature = in.u16();
    if (!signature)
        return dialogError("its header is cut short");
    dialog.extended = *version == 1 && *signature == 0xFFFF;
    uint16_t count = 0;
    if (dialog.extended) {
        auto helpId = in.u32(), exStyle = in.u32(), style = in.u32();
        auto items = in.u16();
        if (!items)
            return dialogError("its header is cut short");
        dialog.helpId = *helpId;
        dialog.exStyle = *exStyle;
        dialog.style = *style;
        count = *items;
    } else {
        in.seek(0);
        auto style = in.u32(), exStyle = in.u32();
        auto items = in.u16();
        if (!items)
            return dialogError("its header is cut short");
        dialog.style = *style;
        dialog.exStyle = *exStyle;
        count = *items;
    }
    auto rect = readRect(in);
    if (!rect)
        return dialogError("its header is cut short");
    dialog.rect = *rect;
    auto menu = readNameOrNumber(in);
    auto windowClass = menu ? readNameOrNumber(in) : std::nullopt;
    auto title = windowClass ? in.utf16z() : std::nullopt;
    if (!title)
        return dialogError("its menu, class or title runs past the end");
    dialog.menu = std::move(*menu);
    dialog.windowClass = std::move(*windowClass);
    dialog.title = std::move(*title);

    if (dialog.style & kDsSetFont) {
        DialogFont font;
        auto points = in.u16();
        if (!points)
            return dialogError("its font runs past the end");
        font.pointSize = *points;
        if (dialog.extended) {
            auto weight = in.u16();
            auto italic = in.u8(), charset = in.u8();
            if (!charset)
                return dialogError("its font runs past the end");
            font.weight = *weight;
            font.italic = *italic != 0;
            font.charset = *charset;
        }
        auto face = in.utf16z();
        if (!face)
            return dialogError("its font name has no end");
        font.typeface = std::move(*face);
        dialog.font = std::move(font);
    }

    // The smallest control takes 24 bytes: refuse counts the data cannot hold
    // before reserving room for them.
    constexpr size_t kMinControlSize = 24;
    if (count > in.remaining() / kMinControlSize + 1)
        return dialogError("it claims " + std::to_string(count) + " controls but holds fewer");
    dialog.controls.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        DialogControl control;
        if (!in.align(4))
            return dialogError("control " + std::to_string(i + 1) + " runs past the end");
        if (dialog.extended) {
            auto helpId = in.u32(), exStyle = in.u32(), style = in.u32();
            if (!style)
                return dialogError("control " + std::to_string(i + 1) + " runs past the end");
            control.helpId = *helpId;
            control.exStyle = *exStyle;
            control.style = *style;
        } else {
            auto style = in.u32(), exStyle = in.u32();
            if (!exStyle)
                return dialogError("control " + std::to_string(i + 1) + " runs past the end");
            control.style = *style;
            control.exStyle = *exStyle;
        }
        auto controlRect = readRect(in);
        std::optional<uint32_t> id;
        if (controlRect)
            id = dialog.extended ? in.u32() : std::optional<uint32_t>(in.u16());
        auto controlClass = id ? readNameOrNumber(in) : std::nullopt;
        auto text = controlClass ? readNameOrNumber(in) : std::nullopt;
        auto extraSize = text ? in.u16() : std::nullopt;
        auto extra = extraSize ? in.bytes(*extraSize) : std::nullopt;
        if (!extra)
            return dialogError("control " + std::to_string(i + 1) + " runs past the end");
        control.rect = *controlRect;
        control.id = *id;
        control.windowClass = std::move(*controlClass);
        control.text = std::move(*text);
        control.creationData.assign(extra->begin(), extra->end());
        dialog.controls.push_back(std::move(control));
    }
    return dialog;
}

} // namespace tolva
