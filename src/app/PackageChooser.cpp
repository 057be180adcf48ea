/*
 * Fills a skin or language chooser from the packages installed in one folder, shows the selected
 * package's preview, and reports either the chosen file or a request for more packages.
 * ChooserKind supplies the template, controls, folder and resource ids, so both choosers share
 * this code. onInit loads the rows and wires the list's selection to showPreview. onOk and the
 * "get more" command both end the dialog with kOk, so getMore() is what tells them apart.
 */
#include "app/PackageChooser.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/SkinResources.h"

namespace tolva {

const ChooserKind kSkinChooser{language_dialog::kSkinChooser,
                               chooser_control::kSkinList,
                               chooser_control::kMoreSkins,
                               "skin",
                               "default.dll",
                               true,
                               skin_bitmap::kPreview};
// The language chooser leads with Spanish, the language the product first shipped in.
const ChooserKind kLanguageChooser{language_dialog::kLanguageChooser,
                                   chooser_control::kLanguageList,
                                   chooser_control::kMoreLanguages,
                                   "",
                                   "es.dll",
                                   false,
                                   language_bitmap::kPreview};

namespace {

constexpr platform::Colour kMagenta = platform::rgb(255, 0, 255);
constexpr platform::Colour kWhite = platform::rgb(255, 255, 255);

// Compares file names byte by byte without regard to case, so "Blue.DLL" matches an in-use name of
// "blue.dll"; names of different lengths never match.
bool sameFileName(const std::filesystem::path& path, std::string_view name) {
    const std::string file = path.filename().string();
    if (file.size() != name.size())
        return false;
    for (size_t i = 0; i < file.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(file[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

PackageChooser::PackageChooser(const platform::DialogEnvironment& environment, const ChooserKind& kind,
                               ChooserServices services)
    : SkinnedDialog(environment, kind.templateId, platform::PaletteSource::Language), m_kind(kind),
      m_services(std::move(services)) {}

void PackageChooser::onInit() {
    if (m_kind.rowPictures && m_services.skin) {
        if (Result<Dib> strip = m_services.skin->loadBitmap(skin_bitmap::kChooserImages))
            dialog().setItemImages(m_kind.listControl, *strip, kMagenta);
    }
    // A package that cannot be read is left out: the chooser offers only what can be used.
    m_rows = listPackages(m_services.installFolder / m_kind.folder, m_kind.first);
    for (const InstalledPackage& row : m_rows) {
        // The language chooser shows no row pictures (-1), and in the skin chooser the row whose
        // file is in use gets kInUseImage.
        const int image = !m_kind.rowPictures                        ? -1
                          : sameFileName(row.path, m_services.inUse) ? kInUseImage
                                                                     : kPackageImage;
        // A package without a name is still listed, under its file name.
        dialog().addImageItem(m_kind.listControl,
                              row.displayName.empty() ? row.path.filename().string() : row.displayName,
                              image);
    }
    dialog().setSelectionHandler([this](int controlId, int row) {
        if (controlId == m_kind.listControl)
            showPreview(row);
    });
    // With no rows there is nothing to select, and showPreview(-1) clears the preview.
    if (!m_rows.empty())
        dialog().selectItem(m_kind.listControl, 0);
    else
        showPreview(-1);
    // The button is off when no canGetMore function was given or when it answers false.
    dialog().setEnabled(m_kind.moreButton, m_services.canGetMore && m_services.canGetMore());
    dialog().setFocus(m_kind.listControl);
}

void PackageChooser::showPreview(int row) {
    // Any row outside the list, such as -1 for no selection, leaves nothing selected and shows an
    // empty picture.
    m_selected = row >= 0 && static_cast<size_t>(row) < m_rows.size() ? row : -1;
    std::optional<Dib> picture;
    if (m_selected >= 0) {
        // The package is read again for its picture: rows keep only names, so a chooser over
        // many packages holds no pictures it does not show.
        if (auto library = ResourceLibrary::openFile(m_rows[static_cast<size_t>(m_selected)].path)) {
            if (Result<Dib> preview = library->bitmap(static_cast<unsigned>(m_kind.previewBitmap)))
                picture = std::move(*preview);
        }
    }
    // When the package cannot be opened or has no preview bitmap, picture stays empty.
    dialog().setPicture(chooser_control::kPreview, picture, kWhite);
}

void PackageChooser::onOk() {
    // The choice is taken from the list's current selection, not from m_selected, and no selection
    // cancels.
    const int row = dialog().selectedItem(m_kind.listControl);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) {
        end(kCancel);
        return;
    }
    m_chosen = m_rows[static_cast<size_t>(row)].path;
    end(kOk);
}

void PackageChooser::onCommand(int commandId) {
    // The enabled test repeats the onInit decision, so a command from a disabled button is
    // ignored.
    if (commandId == m_kind.moreButton && dialog().enabled(m_kind.moreButton)) {
        m_getMore = true;
        end(kOk);
    }
}

} // namespace tolva
