#pragma once

#include <string>

namespace tolva {

class CWebBrowser;

// What page scripts reach as window.external. The scripting bridge implements
// it; until then the sites hand out none and the messages are dropped.
class ExternalObject {
public:
    virtual ~ExternalObject() = default;
    // A page in `browser` posted `message` to window.external's channel.
    virtual void onExternalCall(CWebBrowser& browser, const std::string& message) = 0;
};

} // namespace tolva
