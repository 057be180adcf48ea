#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolva::server {

// The fields of one portal request: "e=log&f=l&uid=...". The program sends
// values as typed, without escaping, so an address may itself hold "&" and
// "=": a field boundary is an "&" followed by one of the portal's field names
// and "=". Values are percent-decoded (a client that must escape blanks does
// so with %20).
class FormData {
public:
    static FormData parse(std::string_view text);

    bool has(std::string_view name) const;
    // The field's value, or the empty text when absent.
    const std::string& value(std::string_view name) const;
    // Whether every name and value is UTF-8 text without NUL bytes.
    bool isText() const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

} // namespace tolva::server
