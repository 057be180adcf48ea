#pragma once

#include "platform/TemplateDialog.h"
#include "platform/UiLoop.h"

#include <memory>
#include <string_view>

namespace tolva::platform {

// The modal notice shown while a portal request takes long, with a Cancel button.
// One object serves one showing.
class RequestProgressNotice {
public:
    virtual ~RequestProgressNotice() = default;
    // UI thread: shows the notice modally and returns once it is closed: true when the user
    // cancelled it, false when close() ended it. After an earlier close() it returns false at once.
    virtual bool run(WindowId owner, std::string_view text, std::string_view caption) = 0;
    // Any thread: ends run(), or makes a later run() return at once.
    virtual void close() = 0;
};

// The language's notice: its template and look, and the control that shows the text.
struct NoticeTemplate {
    DialogTemplate layout;
    DialogLook look;
    int textControl = 0;
};

// Makes a fresh notice for each showing.
class RequestProgressNotices {
public:
    virtual ~RequestProgressNotices() = default;
    virtual std::shared_ptr<RequestProgressNotice> make() = 0;
};

} // namespace tolva::platform
