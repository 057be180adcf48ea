/*
 * Parses a request body once into an ordered list of name and value pairs, and answers lookups by
 * scanning that list from the front. The first field of a given name wins, and a later duplicate
 * is never seen. An '&' ends a field only when the text after it opens with a listed name and '='.
 * Any other '&' stays inside the value. Values are percent-decoded while parsing, so isText judges
 * the decoded bytes.
 */
#include "FormData.h"

#include "Text.h"

#include <array>

namespace tolva::server {

namespace {

// Only these names can start a new field after an '&'.
constexpr std::array<std::string_view, 19> kFieldNames = {
    "e",   "f",   "uid", "wpassw", "rpassw", "email", "cat", "cat0", "cat1", "url",
    "bud", "des", "wri", "send",   "t",      "d",     "uno", "sos",  "id",
};

// Requests are small; anything beyond this many fields is ignored.
constexpr std::size_t kMaxFields = 64;

bool startsField(std::string_view rest) {
    for (std::string_view name : kFieldNames) {
        // The strict size check keeps rest[name.size()] in range; "uid=x" matches "uid", while
        // "uidx=1" does not, since the character after "uid" is 'x'.
        if (rest.size() > name.size() && rest.substr(0, name.size()) == name && rest[name.size()] == '=')
            return true;
    }
    return false;
}

} // namespace

FormData FormData::parse(std::string_view text) {
    FormData form;
    std::size_t start = 0;
    while (start <= text.size() && form.m_fields.size() < kMaxFields) {
        std::size_t end = start;
        for (;;) {
            end = text.find('&', end);
            // For "url=a&b=c&uid=x" the first '&' is passed over because "b" is not listed, so the
            // url value becomes "a&b=c".
            if (end == std::string_view::npos || startsField(text.substr(end + 1)))
                break;
            ++end;
        }
        std::string_view field = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        // An empty body, or one that opens with a boundary '&', gives an empty field, and that
        // field is skipped.
        if (!field.empty()) {
            std::size_t eq = field.find('=');
            std::string_view name = field.substr(0, eq);
            // A field without '=' keeps its whole text as the name and gets an empty value.
            std::string_view value = eq == std::string_view::npos ? std::string_view() : field.substr(eq + 1);
            form.m_fields.emplace_back(std::string(name), percentDecode(value));
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return form;
}

bool FormData::has(std::string_view name) const {
    for (const auto& field : m_fields) {
        if (field.first == name)
            return true;
    }
    return false;
}

const std::string& FormData::value(std::string_view name) const {
    // The static empty string lets an absent field still be returned by reference.
    static const std::string kEmpty;
    for (const auto& field : m_fields) {
        if (field.first == name)
            return field.second;
    }
    return kEmpty;
}

bool FormData::isText() const {
    for (const auto& [name, value] : m_fields) {
        if (!isUtf8Text(name) || !isUtf8Text(value))
            return false;
    }
    return true;
}

} // namespace tolva::server
