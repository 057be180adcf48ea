// The distribution configuration as the installation's file or the portal's
// download may bring it: parsed, then applied to a settings file of its own.
// Whatever it holds, the settings the program keeps in memory afterwards must be
// what a fresh start reads back from the file.

#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include "settings/DistributionConfig.h"
#include "settings/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto config = tolva::DistributionConfig::parse(text);
    for (size_t line = 0; line <= tolva::DistributionConfig::kLineCount; ++line)
        FUZZ_CHECK(config.value(line).size() <= text.size());

    const auto path = tolva::fuzz::scratchFolder() / "tqc.pos";
    std::filesystem::remove(path);
    tolva::Settings settings(path);
    if (!config.applyTo(settings))
        return 0;
    tolva::Settings restarted(path);
    FUZZ_CHECK(restarted.loadAll());
    for (const auto& spec : tolva::kInstallationFields) {
        // Field 3 (the current profile) is filled in by loading; configurations never set it.
        if (spec.field == tolva::field::kCurrentProfile)
            continue;
        FUZZ_CHECK(restarted.text(spec.field) == settings.text(spec.field));
        FUZZ_CHECK(restarted.isSet(spec.field) == settings.isSet(spec.field));
    }
    return 0;
}
