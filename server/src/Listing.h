#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolva::server {

// The listing text of a favourites tree level, one value per line:
//   category  id / name / "Y"|"N" / (empty line)
//   link      id / name / address / "Y"|"N"
//   buddy     "$" id / display text
// and of the buddy lists: "$" or "*" id / description.
class Listing {
public:
    void category(std::int64_t id, std::string_view name, bool flag);
    void link(std::int64_t id, std::string_view name, std::string_view address, bool flag);
    void marked(char marker, std::string_view id, std::string_view text);

    bool empty() const { return m_text.empty(); }
    const std::string& text() const { return m_text; }

private:
    void line(std::string_view value);

    std::string m_text;
};

} // namespace tolva::server
