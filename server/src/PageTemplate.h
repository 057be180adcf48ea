#pragma once

#include "Accounts.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolva::server {

struct PageRequest;

// What every page is made with: the request, the signed-in user (if any) and
// the address of the portal's pages ("http://host:port/z1000/").
struct PageContext {
    const PageRequest& request;
    std::optional<UserRecord> user;
    std::string site;

    // A link to one of the portal's pages.
    std::string link(std::string_view page, std::string_view text) const;
};

// The two looks: full pages, and the small panels beside and above the
// content (side panel, billboard, ticker).
enum class PageStyle { Full, Panel };

// A whole HTML document with its style sheet inlined.
std::string document(std::string_view title, PageStyle style, std::string_view body);

// A full page: the portal's header bar, the content under the title, the footer.
std::string framed(const PageContext& c, std::string_view title, std::string_view content);

// A titled box of content.
std::string card(std::string_view title, std::string_view content);

// The search box that sends its text to the search servlet.
std::string searchForm(const PageContext& c);

// A link when the address is a web address; anything else is shown as text.
std::string safeLink(std::string_view url, std::string_view text);

} // namespace tolva::server
