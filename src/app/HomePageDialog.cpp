/*
 * Edits the current profile's own home page. The stored address is shown only when the field is
 * set, and the address box is enabled only while the check box is ticked. OK writes the trimmed
 * address, or an empty one when the box is unticked.
 */
#include "app/HomePageDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"

namespace tolva {

HomePageDialog::HomePageDialog(const platform::DialogEnvironment& environment, Settings& settings)
    : SkinnedDialog(environment, language_dialog::kHomePage, platform::PaletteSource::Language),
      m_settings(settings) {}

void HomePageDialog::onInit() {
    using namespace home_page_control;
    const bool own = m_settings.isSet(field::kProfileHomePage);
    dialog().setLimit(kAddress, kAddressLength);
    dialog().setText(kAddress, own ? m_settings.text(field::kProfileHomePage) : std::string());
    dialog().setChecked(kOwn, own);
    dialog().setEnabled(kAddress, own);
}

void HomePageDialog::onCommand(int commandId) {
    if (commandId == home_page_control::kOwn)
        dialog().setEnabled(home_page_control::kAddress, dialog().checked(home_page_control::kOwn));
}

void HomePageDialog::onOk() {
    using namespace home_page_control;
    // An unticked box writes an empty address, whatever is still typed. Trailing spaces go, so
    // "a.b  " is stored as "a.b".
    std::string address = dialog().checked(kOwn) ? dialog().text(kAddress) : std::string();
    while (!address.empty() && address.back() == ' ')
        address.pop_back();
    if (Status stored = m_settings.writeField(field::kProfileHomePage, address); !stored.ok()) {
        // The dialog stays open: the user's address is not lost to a failed write.
        message(stored.error(), "Error", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        return;
    }
    // Ends with 1 only after the write succeeded.
    end(kOk);
}

} // namespace tolva
