#pragma once

#include "platform/Result.h"

#include <filesystem>

namespace tolva::platform {

// Expands files compressed in the LZ format of the download area (".dl_",
// ".ex_": the SZDD format "compress.exe" and "mscompress" write).
class LzExpand {
public:
    virtual ~LzExpand() = default;
    // Writes the expanded content of `compressed` to `target` (replacing it).
    // A damaged source leaves no target behind.
    virtual Status expand(const std::filesystem::path& compressed, const std::filesystem::path& target) = 0;
};

} // namespace tolva::platform
