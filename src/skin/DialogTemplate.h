#pragma once

#include "platform/DialogTemplate.h"
#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolva {

// Parses a dialog resource (RT_DIALOG), DLGTEMPLATE or DLGTEMPLATEEX with its controls.
Result<DialogTemplate> parseDialogTemplate(std::span<const uint8_t> data);

} // namespace tolva
