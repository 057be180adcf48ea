#pragma once

#include "platform/DialogTemplate.h"
#include "platform/UiLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tolva::platform {

// A modal dialog laid out from a dialog template of the language package:
// the program addresses its controls by their template ids.
class TemplateDialog {
public:
    virtual ~TemplateDialog() = default;

    virtual void setText(int controlId, std::string_view text) = 0;
    virtual std::string text(int controlId) const = 0;
    virtual bool checked(int controlId) const = 0;
    virtual void setChecked(int controlId, bool checked) = 0;
    virtual void setEnabled(int controlId, bool enabled) = 0;
    virtual void setVisible(int controlId, bool visible) = 0;

    // Shows the dialog and waits until end() is called or the user closes it
    // (result 2, "cancel"). Buttons report their ids to onCommand while it runs.
    virtual int runModal(std::function<void(int commandId)> onCommand) = 0;
    virtual void end(int result) = 0;
};

class TemplateDialogs {
public:
    virtual ~TemplateDialogs() = default;
    virtual std::unique_ptr<TemplateDialog> create(const DialogTemplate& dialog, WindowId owner) = 0;
};

} // namespace tolva::platform
