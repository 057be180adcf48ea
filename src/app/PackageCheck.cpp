/*
 * Decides whether a downloaded file is an installable skin or language package by loading it and
 * probing the resources the program cannot run without. Each check stops at its first problem and
 * returns an Error whose text says what is missing, while success is an empty Status. A skin is
 * also run through the real layout parser with a message box that records instead of showing, so
 * the parser's complaints become the failure text rather than dialogs.
 */
#include "app/PackageCheck.h"

#include "app/LanguagePackage.h"
#include "ids/LanguageResources.h"
#include "platform/MessageBox.h"
#include "skin/LayoutSet.h"
#include "skin/ParseLayout.h"

#include <vector>

namespace tolva {
namespace {

// Keeps what the layout parser would have said to the user: a package that
// makes it speak is not installed.
class AlertList : public platform::MessageBox {
public:
    platform::MessageBoxResult show(platform::WindowId, std::string_view text, std::string_view,
                                    platform::MessageBoxButtons, platform::MessageBoxIcon) override {
        // Every complaint is kept in order, but checkSkin reports only the first.
        alerts.emplace_back(text);
        return platform::MessageBoxResult::Ok;
    }
    std::vector<std::string> alerts;
};

Status checkSkin(const std::filesystem::path& path, LaunchMode launchMode) {
    auto package = SkinPackage::load(path, launchMode);
    if (!package)
        return Error{package.error()};
    if ((*package)->displayName().empty())
        return Error{"The skin has no name (string 1001)."};
    const LayoutSet& set = layoutSet(LayoutSetId::Mode0Large);
    SkinLayout layout;
    AlertList alerts;
    // Parser alerts are tested before the element count, so a layout that parsed partly but
    // complained still fails, in the parser's own words.
    const int elements = parseLayout(**package, layout, set.firstElementString, set.firstBarString, alerts);
    if (!alerts.alerts.empty())
        return Error{"The skin's layout is damaged: " + alerts.alerts.front()};
    if (elements <= 0 || layout.barCount() == 0)
        return Error{"The skin has no layout for the main window."};
    return {};
}

Status checkLanguage(const std::filesystem::path& path) {
    auto package = LanguagePackage::load(path);
    if (!package)
        return Error{package.error()};
    if ((*package)->string(language_string::kDisplayName).empty())
        return Error{"The language package has no name (string 1001)."};
    // Without its main menu the program could not be used in this language.
    if (auto menu = (*package)->menu(language_menu::kMainMenu); !menu)
        return Error{"The language package has no main menu: " + menu.error()};
    return {};
}

} // namespace

Status checkPackage(const std::filesystem::path& path, PackageKind kind, LaunchMode launchMode) {
    return kind == PackageKind::Skin ? checkSkin(path, launchMode) : checkLanguage(path);
}

} // namespace tolva
