#include "web/PopupPolicy.h"

#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <string>

namespace tolva {

PopupVerdict decidePopup(const PopupPolicyInput& in) {
    switch (in.requester) {
    case PopupRequester::PortalPanel:
        // The portal's own panels open what they ask for; no blocker applies.
        return PopupVerdict::Open;
    case PopupRequester::Hidden:
        // The click test does not apply: the hidden panel has no user.
        if (in.closing || in.newWindowsForbidden || in.maintenance)
            return PopupVerdict::Refused;
        return PopupVerdict::Open;
    case PopupRequester::Content:
    case PopupRequester::Popup:
        break;
    }
    // Until a page has loaded every request is the start page's own; after
    // that the blocker wants a click the hooks saw, or one inside a plugin.
    bool allowed = true;
    if (in.blocker && in.firstNavigationDone && !in.userGesture)
        allowed = in.pluginOrFrameFocused;
    if (in.closing)
        return PopupVerdict::Refused;
    if (in.requester == PopupRequester::Content && (in.newWindowsForbidden || in.maintenance))
        return PopupVerdict::Refused;
    return allowed ? PopupVerdict::Open : PopupVerdict::Blocked;
}

namespace {

bool featureSeparator(char c) {
    return c == ',' || c == '=' || std::isspace(static_cast<unsigned char>(c));
}

// A feature's value as a yes or no: "yes", an empty value or a non-zero number
// is yes; anything else no.
bool featureValue(const std::string& value) {
    if (value.empty() || value == "yes")
        return true;
    long number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && number != 0;
}

} // namespace

bool popupWindowRequested(std::string_view features) {
    // name=value pairs separated by commas or white space, names in any case.
    std::map<std::string, std::string> named;
    size_t i = 0;
    while (i < features.size()) {
        while (i < features.size() && featureSeparator(features[i]))
            ++i;
        std::string name;
        while (i < features.size() && !featureSeparator(features[i]))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(features[i++])));
        while (i < features.size() && std::isspace(static_cast<unsigned char>(features[i])))
            ++i;
        std::string value;
        if (i < features.size() && features[i] == '=') {
            ++i;
            while (i < features.size() && std::isspace(static_cast<unsigned char>(features[i])))
                ++i;
            while (i < features.size() && !featureSeparator(features[i]))
                value += static_cast<char>(std::tolower(static_cast<unsigned char>(features[i++])));
        }
        if (!name.empty())
            named.emplace(std::move(name), std::move(value));
    }
    if (named.empty())
        return false;
    auto set = [&](const char* name, bool absent) {
        auto it = named.find(name);
        return it == named.end() ? absent : featureValue(it->second);
    };
    if (named.contains("popup"))
        return set("popup", false);
    if (!set("location", false) && !set("toolbar", false))
        return true;
    for (const char* bar : {"menubar", "resizable", "scrollbars", "status"}) {
        if (!set(bar, true))
            return true;
    }
    return false;
}

} // namespace tolva
