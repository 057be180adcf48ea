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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto config = tolva::DistributionConfig::parse({reinterpret_cast<const char*>(data), size});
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
