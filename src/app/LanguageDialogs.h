#pragma once

#include "platform/SkinnedDialog.h"

namespace tolva {

class LanguagePackage;
class SkinPackage;

// The eight dialog colours of a source: the language's strings 1300..1307, or the skin's
// 1200..1207 (the language's when there is no skin).
platform::DialogPalette dialogPalette(const LanguagePackage& language, const SkinPackage* skin,
                                      platform::PaletteSource source);

// What the program's dialogs are made from: the language package's templates and texts, and
// the palettes of the language and of the skin in use when a dialog opens. The package must
// outlive the dialogs.
platform::DialogEnvironment languageDialogEnvironment(const LanguagePackage& language,
                                                      platform::TemplateDialogs& dialogs,
                                                      platform::UiLoop& loop,
                                                      platform::MessageBox& messageBox,
                                                      platform::WindowId owner = platform::kNoWindow);

} // namespace tolva
