/*
 * Declares the platform's modal message box: the caller picks a button set and an icon, and show
 * returns the answer as one of the MessageBoxResult values.
 */
#pragma once

#include "platform/UiLoop.h"

#include <string_view>

namespace tolva::platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageBoxIcon { None, Information, Warning, Error, Question };
// Has one value for each button that any of the button sets above can show.
enum class MessageBoxResult { Ok, Cancel, Yes, No, Retry };

// The platform's modal message box. UI thread only.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual MessageBoxResult show(WindowId owner, std::string_view text, std::string_view caption,
                                  MessageBoxButtons buttons = MessageBoxButtons::Ok,
                                  MessageBoxIcon icon = MessageBoxIcon::None) = 0;
};

} // namespace tolva::platform
