#pragma once

#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"
#include "platform/Result.h"
#include "platform/TemplateDialog.h"
#include "platform/UiLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// What every skinned dialog draws on: the dialog builder, the loop that delivers posted replies,
// message boxes, the language's texts and dialog templates, and the two palettes.
struct DialogEnvironment {
    TemplateDialogs& dialogs;
    UiLoop& loop;
    MessageBox& messageBox;
    const LanguageStrings& strings;
    std::function<Result<DialogTemplate>(int templateId)> templates;
    std::function<DialogPalette(PaletteSource source)> palette;
    // The window the dialog is centred on and belongs to (the main window, as a rule).
    WindowId owner = kNoWindow;
};

// The base of the program's dialogs. A derived dialog names its template and palette source,
// fills its controls in onInit, and answers its buttons in onCommand and the messages posted to
// it (portal replies) in onPosted; the base builds the dialog from the language's template in
// the chosen palette with a caption of its own, runs it modally and routes everything to those
// hooks.
//
//   struct HelloDialog : SkinnedDialog {
//       HelloDialog(const DialogEnvironment& env) : SkinnedDialog(env, 123, PaletteSource::Language) {}
//       void onInit() override { dialog().setText(1230, "Hello"); }
//       void onCommand(int id) override { if (id == 1231) end(1); }
//   };
//   int result = HelloDialog(env).run();
class SkinnedDialog : private MessageReceiver {
public:
    // The result when the template is missing or damaged (the reason was shown in a box).
    static constexpr int kNoTemplate = -1;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    SkinnedDialog(const DialogEnvironment& environment, int templateId, PaletteSource source);
    ~SkinnedDialog() override;
    SkinnedDialog(const SkinnedDialog&) = delete;
    SkinnedDialog& operator=(const SkinnedDialog&) = delete;

    // UI thread: builds the dialog, runs it until it ends and returns its result.
    int run();
    // UI thread: builds the dialog and shows it without waiting (a progress window beside the
    // program); end() closes it. False when it cannot be shown (a box said why when the
    // template is missing).
    bool open();
    // Whether the dialog is up (running modally, or open and not ended yet).
    bool isOpen() const { return m_running; }

protected:
    // The dialog exists, its controls hold the template's texts: fill them.
    virtual void onInit() {}
    // A button was pressed (other than OK and Cancel).
    virtual void onCommand(int /*commandId*/) {}
    // OK (or Enter on the default OK button): ends the dialog with 1 unless overridden.
    virtual void onOk() { end(kOk); }
    // Cancel, Esc or the caption's close button: ends the dialog with 2 unless overridden.
    virtual void onCancel() { end(kCancel); }
    // A message posted to windowId() arrived while the dialog runs.
    virtual void onPosted(Message& /*message*/) {}
    // F1 over a control.
    virtual void onHelp(int /*controlId*/) {}
    // The picture at the left of the caption; none by default.
    virtual std::optional<Dib> icon() const { return std::nullopt; }

    TemplateDialog& dialog() { return *m_dialog; }
    const DialogEnvironment& environment() const { return m_environment; }
    const LanguageStrings& strings() const { return m_environment.strings; }
    // Where messages for this dialog are posted while it runs.
    WindowId windowId() const { return m_self; }
    void end(int result);
    // A control's text without the blanks the user left at its end.
    std::string trimmedText(int controlId);
    // An error box (caption "Error") with the numbered string, and a second one appended.
    void showError(int text, int appended = 0);
    // A message box over the dialog.
    MessageBoxResult message(std::string_view text, std::string_view caption,
                             MessageBoxButtons buttons = MessageBoxButtons::Ok,
                             MessageBoxIcon icon = MessageBoxIcon::None);

private:
    // Makes the dialog from its template and attaches it to the loop; false when it cannot.
    bool build();
    void finish();
    void dispatch(int commandId);
    void onMessage(Message& message) override;

    DialogEnvironment m_environment;
    int m_templateId;
    PaletteSource m_source;
    std::unique_ptr<TemplateDialog> m_dialog;
    WindowId m_self = kNoWindow;
    bool m_running = false;
    bool m_modeless = false;
};

} // namespace tolva::platform
