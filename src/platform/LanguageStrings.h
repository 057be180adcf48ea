#pragma once

#include <string>

namespace tolva::platform {

// Where user-visible texts come from: the loaded language package, looked up by number.
class LanguageStrings {
public:
    virtual ~LanguageStrings() = default;
    // The string with this number, UTF-8; empty when the package has none.
    virtual std::string string(int id) const = 0;
};

} // namespace tolva::platform
