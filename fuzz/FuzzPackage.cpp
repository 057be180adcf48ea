// Feeds arbitrary bytes to the package reader and every parser behind it: the
// resource directory, string tables, bitmaps, menus, dialogs and "TEXT" blobs.
// Any crash, sanitizer report or leak is a fault; errors are the expected outcome.

#include "skin/LayoutSet.h"
#include "skin/ParseLayout.h"
#include "skin/ResourceLibrary.h"
#include "skin/SkinPackage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class SilentMessageBox : public tolva::platform::MessageBox {
public:
    tolva::platform::MessageBoxResult show(tolva::platform::WindowId, std::string_view, std::string_view,
                                           tolva::platform::MessageBoxButtons,
                                           tolva::platform::MessageBoxIcon) override {
        return tolva::platform::MessageBoxResult::Ok;
    }
};

// The same bytes read as a skin: settings and every layout set's records.
void parseAsSkin(tolva::ResourceLibrary library) {
    SilentMessageBox alerts;
    for (int launchMode = 0; launchMode < 3; ++launchMode) {
        auto package = tolva::SkinPackage::fromLibrary(library, launchMode);
        for (const auto& set : tolva::allLayoutSets()) {
            tolva::SkinLayout layout;
            (void)tolva::parseLayout(*package, layout, set.firstElementString, set.firstBarString, alerts);
            for (int number : set.frameRectStrings)
                (void)package->readFrameRect(number);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto library = tolva::ResourceLibrary::fromBytes(std::vector<uint8_t>(data, data + size));
    if (!library)
        return 0;
    for (const auto& entry : library->entries()) {
        if (entry.type.isText() || entry.name.isText())
            continue;
        switch (entry.type.number) {
        case tolva::ResourceType::Bitmap:
            (void)library->bitmap(entry.name.number);
            break;
        case tolva::ResourceType::Menu:
            (void)library->menu(entry.name.number);
            break;
        case tolva::ResourceType::Dialog:
            (void)library->dialog(entry.name.number);
            break;
        case tolva::ResourceType::String:
            for (unsigned i = 0; i < 16; ++i)
                (void)library->string((entry.name.number - 1u) * 16u + i);
            break;
        default:
            (void)library->text(entry.name.number);
        }
    }
    parseAsSkin(library.value());
    return 0;
}
