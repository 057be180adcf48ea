/*
 * Shows a modal GTK message dialog and maps the button that was pressed back to a
 * MessageBoxResult. Each button set is a fixed table of labels and results. show adds the buttons
 * in table order and uses each button's index as its GTK response id, so the response picks the
 * table entry. Any other response, such as closing the window, falls back to dismissedResult.
 */
#include "platform/linux/GtkMessageBox.h"

#include <gtk/gtk.h>

#include <span>
#include <string>

namespace tolva::platform {

namespace {

GtkMessageType messageType(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Information:
        return GTK_MESSAGE_INFO;
    case MessageBoxIcon::Warning:
        return GTK_MESSAGE_WARNING;
    case MessageBoxIcon::Error:
        return GTK_MESSAGE_ERROR;
    case MessageBoxIcon::Question:
        return GTK_MESSAGE_QUESTION;
    case MessageBoxIcon::None:
        break;
    }
    // None, and any value not listed above, gives a dialog without a standard icon.
    return GTK_MESSAGE_OTHER;
}

struct Button {
    // The underscore marks the mnemonic letter, as GTK button labels expect.
    const char* label;
    MessageBoxResult result;
};

// The buttons of each set, left to right.
std::span<const Button> buttonsOf(MessageBoxButtons buttons) {
    static constexpr Button ok[] = {{"_OK", MessageBoxResult::Ok}};
    static constexpr Button okCancel[] = {{"_OK", MessageBoxResult::Ok},
                                          {"_Cancel", MessageBoxResult::Cancel}};
    static constexpr Button yesNo[] = {{"_Yes", MessageBoxResult::Yes}, {"_No", MessageBoxResult::No}};
    static constexpr Button yesNoCancel[] = {{"_Yes", MessageBoxResult::Yes},
                                             {"_No", MessageBoxResult::No},
                                             {"_Cancel", MessageBoxResult::Cancel}};
    static constexpr Button retryCancel[] = {{"_Retry", MessageBoxResult::Retry},
                                             {"_Cancel", MessageBoxResult::Cancel}};
    switch (buttons) {
    case MessageBoxButtons::Ok:
        return ok;
    case MessageBoxButtons::OkCancel:
        return okCancel;
    case MessageBoxButtons::YesNo:
        return yesNo;
    case MessageBoxButtons::YesNoCancel:
        return yesNoCancel;
    case MessageBoxButtons::RetryCancel:
        return retryCancel;
    }
    // A value outside the listed sets falls back to a single OK button.
    return ok;
}

// What closing the box without a button means: Cancel where there is one, else the only answer.
MessageBoxResult dismissedResult(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::Ok:
        return MessageBoxResult::Ok;
    case MessageBoxButtons::YesNo:
        return MessageBoxResult::No;
    default:
        return MessageBoxResult::Cancel;
    }
}

} // namespace

MessageBoxResult GtkMessageBox::show(WindowId owner, std::string_view text, std::string_view caption,
                                     MessageBoxButtons buttons, MessageBoxIcon icon) {
    GtkWindow* parent = m_findWindow ? m_findWindow(owner) : nullptr;
    std::string message(text);
    // Passing the text through "%s" keeps any percent signs in it from being read as format
    // directives.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, messageType(icon), GTK_BUTTONS_NONE,
                                               "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
    auto choices = buttonsOf(buttons);
    int index = 0;
    for (const Button& button : choices)
        gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, index++);
    // Enter chooses the first button of the set.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the window gives GTK's negative delete-event response, which falls through to
    // dismissedResult; closing a YesNo box, for example, answers No.
    if (response >= 0 && response < index)
        return choices[static_cast<std::size_t>(response)].result;
    return dismissedResult(buttons);
}

} // namespace tolva::platform
