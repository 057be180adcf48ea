#include "SkinParse.h"

#include "skin/LayoutSet.h"
#include "skin/ParseLayout.h"
#include "skin/SkinPackage.h"

#include <utility>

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
    // The launch modes, as the package takes them, pick different bar-count strings.
    using Mode = decltype(std::declval<const SkinPackage&>().launchMode());
    SilentMessageBox alerts;
    for (int mode = 0; mode < 3; ++mode) {
        auto package = SkinPackage::fromLibrary(library, static_cast<Mode>(mode));
        for (const auto& set : allLayoutSets()) {
            SkinLayout layout;
            // The element count matters only to the frames; the parse itself is under test.
            (void)parseLayout(*package, layout, set.firstElementString, set.firstBarString, alerts);
            for (int number : set.frameRectStrings)
                (void)package->readFrameRect(number);
        }
    }
}

} // namespace tolva::fuzz
