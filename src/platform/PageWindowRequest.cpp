/*
 * Turns the text a page's window script posts into a request. Any text beginning "close " is a
 * close request. Otherwise the first word must name one of the four change kinds, followed by
 * exactly two integers, each after a single space.
 */
#include "platform/PageWindowRequest.h"

#include <array>
#include <charconv>

namespace tolva::platform {

std::optional<PageWindowRequest> parsePageWindowRequest(std::string_view text) {
    // The rest after "close " is never read, so "close x" counts too.
    if (text.starts_with("close "))
        return WindowCloseRequest{};
    struct Name {
        std::string_view word;
        WindowChangeRequest::Kind kind;
    };
    constexpr std::array<Name, 4> kNames = {{{"moveTo", WindowChangeRequest::Kind::MoveTo},
                                             {"moveBy", WindowChangeRequest::Kind::MoveBy},
                                             {"resizeTo", WindowChangeRequest::Kind::ResizeTo},
                                             {"resizeBy", WindowChangeRequest::Kind::ResizeBy}}};
    size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    std::string_view word = text.substr(0, space);
    for (const Name& name : kNames) {
        if (name.word != word)
            continue;
        WindowChangeRequest request;
        request.kind = name.kind;
        const char* p = text.data() + space + 1;
        const char* end = text.data() + text.size();
        auto first = std::from_chars(p, end, request.x);
        // from_chars takes a leading '-' but not '+' or a space, so "moveTo  10 5" with two spaces
        // is rejected.
        if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ')
            return std::nullopt;
        auto second = std::from_chars(first.ptr + 1, end, request.y);
        // Anything after the second number, even a trailing space, rejects the text.
        if (second.ec != std::errc() || second.ptr != end)
            return std::nullopt;
        return request;
    }
    return std::nullopt;
}

} // namespace tolva::platform
