#pragma once

#include "platform/MessageBox.h"

#include <functional>

typedef struct _GtkWindow GtkWindow;

namespace tolva::platform {

// The message box as a GTK message dialog, modal to its owner's window.
class GtkMessageBox : public MessageBox {
public:
    // Finds the GTK window of a window id; null (or no finder) shows the box without a parent.
    using WindowFinder = std::function<GtkWindow*(WindowId)>;

    explicit GtkMessageBox(WindowFinder findWindow = {}) : m_findWindow(std::move(findWindow)) {}

    MessageBoxResult show(WindowId owner, std::string_view text, std::string_view caption,
                          MessageBoxButtons buttons, MessageBoxIcon icon) override;

private:
    WindowFinder m_findWindow;
};

} // namespace tolva::platform
