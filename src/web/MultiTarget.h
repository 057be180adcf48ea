#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// The panel a group of a multi-target link fills.
enum class MultiTargetPanel { Side, Billboard, Ticker, Content };

// One group of a multi-target link: a panel, the frame inside its page (empty
// for the page itself) and the address, already made absolute.
struct MultiTargetGroup {
    MultiTargetPanel panel;
    std::string frameName;
    std::string address;
    // The address is a local file ("C:\..."): it opens with Navigate2.
    bool localFile = false;
    bool operator==(const MultiTargetGroup&) const = default;
};

// What a link is read against: texts of the portal's endpoints.
struct MultiTargetPortal {
    std::string hostMarker; // only links naming the portal's host are read
    std::string pageBase;   // relative addresses are appended to this
    std::string baseUrl;    // servlet addresses start here
};

// The panel a group's target names; nothing for a name not in the table.
std::optional<MultiTargetPanel> multiTargetPanel(std::string_view target);

// The groups of a portal link that fills several panels at once:
//
//   http://portal/page?@topright@@news.htm@advimain@main@/servlet/x
//                      ^ "@" right after the first "?" (else the first "_")
//   groups:  "@" target "@" frame "@" address, each address ending at the
//            next "@" or the end of the link.
//
// Groups whose target is unknown are skipped. Nothing when the text is not
// such a link (no host marker, no "@" in its place); an empty list when it is
// one but names no known target (it then loads as an ordinary link).
std::optional<std::vector<MultiTargetGroup>> parseMultiTargetLink(std::string_view url,
                                                                  const MultiTargetPortal& portal);

} // namespace tolva
