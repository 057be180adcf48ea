#include "SkinParse.h"

#include "skin/LayoutSet.h"
#include "skin/ParseLayout.h"
#include "skin/SkinPackage.h"

namespace tolva::fuzz {
namespace {

class SilentMessageBox : public platform::MessageBox {
public:
    platform::MessageBoxResult show(platform::WindowId, std::string_view, std::string_view,
                                    platform::MessageBoxButtons, platform::MessageBoxIcon) override {
        return platform::MessageBoxResult::Ok;
    }
};

} // namespace

void parseAsSkin(const ResourceLibrary& library) {
    SilentMessageBox alerts;
    for (int launchMode = 0; launchMode < 3; ++launchMode) {
        auto package = SkinPackage::fromLibrary(library, launchMode);
        for (const auto& set : allLayoutSets()) {
            SkinLayout layout;
            // The element count matters only to the frames; the parse itself is under test.
            (void)parseLayout(*package, layout, set.firstElementString, set.firstBarString, alerts);
            for (int number : set.frameRectStrings)
                (void)package->readFrameRect(number);
            if (set.fourIntegersString != 0)
                (void)package->readFour(set.fourIntegersString);
        }
    }
}

} // namespace tolva::fuzz
