/*
 * Runs a dialog built from a language template. build creates the TemplateDialog and attaches this
 * object to the loop so posted replies reach onMessage. run drives it modally and calls finish
 * when runModal returns. open shows it modelessly, and end finishes it there. m_running gates
 * onPosted, and finish clears m_self so the destructor detaches only a dialog never finished.
 */
#include "platform/SkinnedDialog.h"

namespace tolva::platform {

SkinnedDialog::SkinnedDialog(const DialogEnvironment& environment, int templateId, PaletteSource source)
    : m_environment(environment), m_templateId(templateId), m_source(source) {}

SkinnedDialog::~SkinnedDialog() {
    // Only a dialog still attached is detached here, such as an open one destroyed before end.
    if (m_self != kNoWindow)
        m_environment.loop.detach(m_self);
}

bool SkinnedDialog::build() {
    // A missing template function is reported through the same box as a template that failed to
    // load.
    Result<DialogTemplate> layout = m_environment.templates
                                        ? m_environment.templates(m_templateId)
                                        : Result<DialogTemplate>(Error{"no dialog templates are loaded"});
    if (!layout.ok()) {
        m_environment.messageBox.show(m_environment.owner,
                                      "The dialog " + std::to_string(m_templateId) +
                                          " cannot be shown: " + layout.error(),
                                      "Error", MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return false;
    }
    DialogLook look;
    if (m_environment.palette)
        look.palette = m_environment.palette(m_source);
    look.icon = icon();
    m_dialog = m_environment.dialogs.create(*layout, m_environment.owner, look);
    // With auto close off, OK and Cancel reach onOk and onCancel, which decide whether to end.
    m_dialog->setAutoClose(false);
    m_dialog->setHelpHandler([this](int controlId) { onHelp(controlId); });
    // Attached and marked running before onInit, so onInit can already hand windowId() to
    // requests.
    m_self = m_environment.loop.attach(*this);
    m_running = true;
    onInit();
    return true;
}

void SkinnedDialog::finish() {
    m_running = false;
    // Replies that arrive after the dialog has gone are dropped by the loop.
    m_environment.loop.detach(m_self);
    m_self = kNoWindow;
}

int SkinnedDialog::run() {
    if (!build())
        return kNoTemplate;
    const int result = m_dialog->runModal([this](int commandId) { dispatch(commandId); });
    finish();
    return result;
}

bool SkinnedDialog::open() {
    // A second open while the dialog is up does nothing and reports success.
    if (m_running)
        return true;
    if (!build())
        return false;
    m_modeless = true;
    if (!m_dialog->showModeless([this](int commandId) { dispatch(commandId); }, nullptr)) {
        // Undoes build's attachment to the loop so nothing is left registered.
        m_modeless = false;
        finish();
        return false;
    }
    return true;
}

void SkinnedDialog::dispatch(int commandId) {
    if (commandId == kOk)
        onOk();
    else if (commandId == kCancel)
        onCancel();
    else
        onCommand(commandId);
}

void SkinnedDialog::end(int result) {
    // Before build, or after a failed build, there is no dialog to end.
    if (!m_dialog)
        return;
    m_dialog->end(result);
    // A modal run finishes when runModal returns; an open dialog finishes here.
    if (m_running && m_modeless)
        finish();
}

std::string SkinnedDialog::trimmedText(int controlId) {
    std::string text = m_dialog->text(controlId);
    // Only trailing blanks go: "ab \t" becomes "ab", while leading spaces stay.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

void SkinnedDialog::showError(int text, int appended) {
    std::string shown = strings().string(text);
    // Zero means no second string.
    if (appended)
        shown += strings().string(appended);
    message(shown, "Error", MessageBoxButtons::Ok, MessageBoxIcon::Error);
}

MessageBoxResult SkinnedDialog::message(std::string_view text, std::string_view caption,
                                        MessageBoxButtons buttons, MessageBoxIcon icon) {
    return m_environment.messageBox.show(m_environment.owner, text, caption, buttons, icon);
}

void SkinnedDialog::onMessage(Message& message) {
    // Messages delivered while the dialog is not running are dropped instead of reaching onPosted.
    if (m_running)
        onPosted(message);
}

} // namespace tolva::platform
