#pragma once

#include "ids/LaunchMode.h"
#include "platform/Result.h"

#include <filesystem>

namespace tolva {

enum class PackageKind { Skin, Language };

// Whether a downloaded file can be installed as a package of its kind: it
// opens as a resource library, names itself (string 1001), and a skin lays out
// its main window (elements and bars) while a language has its main menu.
// Any thread: it reads only the file.
Status checkPackage(const std::filesystem::path& path, PackageKind kind,
                    LaunchMode launchMode = LaunchMode::Primary);

} // namespace tolva
