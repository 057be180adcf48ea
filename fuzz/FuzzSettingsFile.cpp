// The settings file "tqc.pos" as any bytes on disk: the whole start-up read
// (installation fields, the current profile's fields, the language field, the
// profile slots and their account records) and every field's text after it.

#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include "settings/Settings.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tolva::fuzz::scratchFolder() / "tqc.pos";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tolva::Settings settings(path);
    if (!settings.loadAll())
        return 0;
    // No field's text may run on into the next field's bytes.
    for (int number = 0; number < tolva::kMemoryFieldCount; ++number) {
        auto spec = tolva::fieldSpec(number);
        if (spec)
            FUZZ_CHECK(settings.text(number).size() <= static_cast<size_t>(spec->capacity));
    }
    // The current profile indexes the slot table.
    const int current = settings.currentProfile();
    FUZZ_CHECK(current >= -1 && current < tolva::kProfileSlotCount);
    for (int slot = 0; slot < tolva::kProfileSlotCount; ++slot)
        (void)settings.displayName(slot); // only the reads are under test here
    (void)settings.account();
    return 0;
}
