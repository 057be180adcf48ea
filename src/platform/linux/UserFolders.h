#pragma once

#include <filesystem>

namespace tolva::platform {

// The program's folder ("tolva") in one of the user's XDG base folders: the
// one the variable names ("XDG_DATA_HOME"), or, when it is unset or empty,
// the fallback below the home folder (".local/share").
std::filesystem::path userFolder(const char* variable, const std::filesystem::path& belowHome);

} // namespace tolva::platform
