#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace tolva::platform {

// An installation folder that holds this file is shared by every user of the
// machine (installed by the package manager under /usr) and is never written
// while the program runs.
inline constexpr std::string_view kSharedInstallationMarker = "shared-installation";

// The folder the program and its updater work in. For a private installation
// (a build folder, a copy in the user's home) that is the installation folder
// itself. For a shared one it is the user's copy, $XDG_DATA_HOME/tolva/installation:
// a folder of the user's own whose files are links to the installation's,
// beside which the settings, the usage times, the page cache, downloaded
// packages and staged updates are written. Each start links what a newer
// installation added (each file once: a distribution configuration that
// start-up deletes after applying it is not brought back) and drops links whose
// file the installation no longer has.
Result<std::filesystem::path> runFolder(const std::filesystem::path& installFolder);

// The user's copy that runFolder uses for a shared installation.
std::filesystem::path userInstallationCopy();

} // namespace tolva::platform
