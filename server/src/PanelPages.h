#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolva::server {

struct PageContext;

// The small pages of the browser's portal panels: the side panel
// ("tqpanel/back_default.html"), the billboard ("tolvabillboard/start.htm")
// and the ticker ("ticker/start.htm"); nothing for any other path.
//
// The browser keeps these pages in its local page cache and shows the copy to
// whoever uses the installation, so they greet nobody by name.
std::optional<std::string> panelPage(std::string_view path, const PageContext& c);

} // namespace tolva::server
