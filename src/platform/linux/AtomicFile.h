#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace tolva::platform {

// Writes `content` as the file at `path`, which only the user may read (mode
// 0600), creating its folders: the bytes go to a new file beside it first and
// replace the old file once they are on disk, so a reader (or a crash) sees
// the old file or the new one, never a part. `what` names the file in errors
// ("the registry store").
Status writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                           std::string_view what);

} // namespace tolva::platform
