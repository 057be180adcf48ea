/*
 * Builds the listing text one value per line, each value passed through oneLine first. Categories
 * and links both take four lines, and a category's fourth line is empty.
 */
#include "Listing.h"

#include "Text.h"

namespace tolva::server {

void Listing::line(std::string_view value) {
    m_text += oneLine(value);
    m_text += '\n';
}

void Listing::category(std::int64_t id, std::string_view name, bool flag) {
    line(std::to_string(id));
    line(name);
    line(flag ? "Y" : "N");
    line("");
}

void Listing::link(std::int64_t id, std::string_view name, std::string_view address, bool flag) {
    line(std::to_string(id));
    line(name);
    line(address);
    line(flag ? "Y" : "N");
}

// The marker and the id share one line; '$' with "42" gives "$42".
void Listing::marked(char marker, std::string_view id, std::string_view text) {
    line(std::string(1, marker) + std::string(id));
    line(text);
}

} // namespace tolva::server
