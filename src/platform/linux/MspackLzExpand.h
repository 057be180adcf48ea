#pragma once

#include "platform/LzExpand.h"

namespace tolva::platform {

// LZ expansion with libmspack's SZDD decompressor.
class MspackLzExpand : public LzExpand {
public:
    Status expand(const std::filesystem::path& compressed, const std::filesystem::path& target) override;
};

} // namespace tolva::platform
