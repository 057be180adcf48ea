#pragma once

#include "platform/SkinnedDialog.h"

#include <functional>
#include <memory>

namespace tolva {

// A small window with a progress bar (control kUpdateProgressBar) while a new version of the
// program downloads. It waits for nothing: the program is used as before, and closing it only
// hides it; the download goes on.
class UpdateProgressDialog : public platform::SkinnedDialog {
public:
    explicit UpdateProgressDialog(const platform::DialogEnvironment& environment);
    // The bar's position, 0..100 (outside values are held at the ends).
    void setPercent(int percent);
    // Closes it with result 1 (the check has finished).
    void close();

protected:
    void onInit() override;
};

// The update worker's thread messages as the application object receives them: the first
// percentage of a program (or updater) download opens the dialog, every percentage moves its bar
// while it is up, and the end of the check closes it (result 1). Package downloads and the
// version check itself show nothing: they are short and the user did not ask for them. A
// dialog the user closed stays closed for the rest of the run. UI thread.
class UpdateProgressMessages : public platform::MessageReceiver {
public:
    // `make` builds the dialog when it is first needed (null: there is none to show).
    explicit UpdateProgressMessages(std::function<std::unique_ptr<UpdateProgressDialog>()> make)
        : m_make(std::move(make)) {}
    void onMessage(platform::Message& message) override;
    // The dialog, once made (for tests and for exit).
    UpdateProgressDialog* dialog() const { return m_dialog.get(); }

private:
    std::function<std::unique_ptr<UpdateProgressDialog>()> m_make;
    std::unique_ptr<UpdateProgressDialog> m_dialog;
    bool m_opened = false;
};

} // namespace tolva
