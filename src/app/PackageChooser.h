#pragma once

#include "platform/SkinnedDialog.h"
#include "skin/SkinPackage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// What tells the skin chooser from the language chooser: its template, list,
// "get more" button, the folder it lists (below the installation folder) and
// the package that leads the list when it loads.
struct ChooserKind {
    int templateId;
    int listControl;
    int moreButton;
    std::string_view folder; // "" for the installation folder itself
    std::string_view first;
    bool rowPictures;  // rows carry the skin's chooser images
    int previewBitmap; // the package's picture of itself
};

extern const ChooserKind kSkinChooser;
extern const ChooserKind kLanguageChooser;

struct ChooserServices {
    std::filesystem::path installFolder;
    // Whether "get more" may be offered now: the process-wide switch is on,
    // the user does not work offline and the portal can be reached.
    std::function<bool()> canGetMore;
    // The skin in use (its row pictures); may be null.
    const SkinPackage* skin = nullptr;
    // The file name of the package in use; its row shows the "in use" picture.
    std::string inUse;
};

// The skin (366) and language (367) choosers: one row per installed package
// with its display name, the selected package's preview picture, OK, Cancel
// and "get more".
//
// run(): 1 when the user chose a package (chosen()) or asked for more
// (getMore(), tested first), 2 when cancelled.
class PackageChooser : public platform::SkinnedDialog {
public:
    // Row pictures of the skin chooser's image list.
    static constexpr int kPackageImage = 0;
    static constexpr int kInUseImage = 1;

    PackageChooser(const platform::DialogEnvironment& environment, const ChooserKind& kind,
                   ChooserServices services);

    bool getMore() const { return m_getMore; }
    // The chosen package's file; empty when none was chosen.
    const std::filesystem::path& chosen() const { return m_chosen; }
    // The rows as listed, for the caller and tests.
    const std::vector<InstalledPackage>& rows() const { return m_rows; }

protected:
    void onInit() override;
    void onOk() override;
    void onCommand(int commandId) override;

private:
    void showPreview(int row);

    const ChooserKind& m_kind;
    ChooserServices m_services;
    std::vector<InstalledPackage> m_rows;
    int m_selected = -1;
    std::filesystem::path m_chosen;
    bool m_getMore = false;
};

} // namespace tolva
