/*
 * Builds the program's per-user folder from an XDG variable, falling back to HOME plus the given
 * subpath, or to the current folder when HOME is unset.
 */
#include "platform/linux/UserFolders.h"

#include <cstdlib>

namespace tolva::platform {

std::filesystem::path userFolder(const char* variable, const std::filesystem::path& belowHome) {
    const char* base = std::getenv(variable);
    if (base && *base)
        return std::filesystem::path(base) / "tolva";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / belowHome / "tolva";
}

} // namespace tolva::platform
