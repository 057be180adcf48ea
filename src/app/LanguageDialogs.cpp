/*
 * Builds dialog palettes and the environment that dialogs are made from, tying templates, texts
 * and colours to one language package.
 */
#include "app/LanguageDialogs.h"

#include "app/LanguagePackage.h"
#include "ids/SkinResources.h"
#include "skin/SkinPackage.h"

namespace tolva {

platform::DialogPalette dialogPalette(const LanguagePackage& language, const SkinPackage* skin,
                                      platform::PaletteSource source) {
    platform::DialogPalette palette;
    // Slot k takes skin colour FirstDialogColour + k when the skin source is asked for and a skin
    // is loaded, otherwise the language's colour k. Slot 3 of a skin palette reads
    // FirstDialogColour + 3.
    for (size_t k = 0; k < platform::DialogPalette::kCount; ++k)
        palette.colours[k] =
            source == platform::PaletteSource::Skin && skin
                ? skin->settings().colour(SkinColourString::FirstDialogColour + static_cast<int>(k))
                : language.colours()[k];
    return palette;
}

platform::DialogEnvironment languageDialogEnvironment(const LanguagePackage& language,
                                                      platform::TemplateDialogs& dialogs,
                                                      platform::UiLoop& loop,
                                                      platform::MessageBox& messageBox,
                                                      platform::WindowId owner) {
    return platform::DialogEnvironment{dialogs,
                                       loop,
                                       messageBox,
                                       language,
                                       [&language](int templateId) { return language.dialog(templateId); },
                                       [&language](platform::PaletteSource source) {
                                           // The skin is looked up at each call, so a dialog gets
                                           // the colours of the skin current when it opens.
                                           return dialogPalette(language, SkinPackage::current(), source);
                                       },
                                       owner};
}

} // namespace tolva
