#pragma once

#include <filesystem>

namespace tolva::fuzz {

// A folder of this process's own for targets whose parser reads a file: made
// on first use, removed when the process ends normally.
const std::filesystem::path& scratchFolder();

} // namespace tolva::fuzz
