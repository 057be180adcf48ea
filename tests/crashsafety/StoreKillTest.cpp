// The stores survive a writer killed at any moment: each is written by the
// program's own code in a child process that is killed with SIGKILL a thousand
// times, and after every kill the store must read with no field mixed.

#include "KillHarness.h"

#include "platform/linux/RegFileRegistry.h"
#include "settings/Settings.h"
#include "settings/UsageTimesFile.h"
#include "support/TempFolder.h"

using namespace tolva;
using namespace tolva::testing;

namespace {

constexpr int kKills = 1000;

// The stores live on a memory file system where there is one: a flush to a
// disk makes a write last milliseconds, and the kills would mostly land in
// that wait rather than in the writing and renaming they are meant to cut.
std::filesystem::path storeBase() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

// The settings fields the writer changes: short and long ones, one whose
// keystream wraps inside it (14), one that crosses a page of the file (slot
// 0's record), the last bytes of the file (slot 15's field 49) and field 50.
struct SettingsProbe {
    int field;
    int slot;
};
constexpr SettingsProbe kSettingsProbes[] = {
    {0, 0}, {9, 0}, {14, 0}, {26, 0}, {40, 0}, {41, 3}, {46, 7}, {47, 15}, {49, 15}, {50, 0},
};

std::string probeName(const SettingsProbe& probe) {
    return "slot " + std::to_string(probe.slot) + " field " + std::to_string(probe.field);
}

KilledStore settingsStore(const std::filesystem::path& path) {
    KilledStore store;
    store.change = [](uint32_t seed, int step) {
        std::mt19937 random(seed ^ (static_cast<uint32_t>(step) * 2654435761u));
        const auto& probe =
            kSettingsProbes[std::uniform_int_distribution<size_t>(0, std::size(kSettingsProbes) - 1)(random)];
        std::string text = randomText(random, static_cast<size_t>(fieldSpec(probe.field)->capacity));
        // As the file reads back: the presence character, then the text.
        return FieldChange{probeName(probe), text.empty() ? "0" : "1" + text};
    };
    store.write = [path](const FieldChange& change) {
        int field = 0;
        int slot = 0;
        std::sscanf(change.field.c_str(), "slot %d field %d", &slot, &field);
        std::string text = change.value.substr(1);
        if (!Settings(path).writeField(field, text, slot).ok())
            ::_exit(3);
    };
    store.read = [path]() -> Result<Fields> {
        std::error_code error;
        if (std::filesystem::file_size(path, error) != static_cast<std::uintmax_t>(kSettingsFileSize))
            return Error{"the settings file is not 38000 bytes long"};
        auto image = SettingsFile(path).readAll();
        if (!image.ok())
            return Error{image.error()};
        Fields fields;
        for (const auto& probe : kSettingsProbes) {
            auto spec = *fieldSpec(probe.field);
            auto stored = Settings::decodeField(
                std::span(*image).subspan(Settings::fieldPosition(spec, probe.slot)), spec.capacity);
            fields[probeName(probe)] = stored.set ? "1" + stored.text : "0";
        }
        return fields;
    };
    return store;
}

// The registry values the writer changes, one per key, with texts the ".reg"
// format must quote.
constexpr int kRegistryValues = 6;
const std::string kRegistryKey = "Software\\Tolva Browser\\Kill";

KilledStore registryStore(const std::filesystem::path& path) {
    KilledStore store;
    store.change = [](uint32_t seed, int step) {
        std::mt19937 random(seed ^ (static_cast<uint32_t>(step) * 2654435761u));
        int value = std::uniform_int_distribution<int>(0, kRegistryValues - 1)(random);
        return FieldChange{"v" + std::to_string(value), randomText(random, 300)};
    };
    store.write = [path](const FieldChange& change) {
        platform::RegFileRegistry registry(path);
        if (!registry.loadError().empty() ||
            !registry
                 .setValue(platform::RootKey::CurrentUser, kRegistryKey + "\\" + change.field, change.field,
                           platform::RegistryValue::string(change.value))
                 .ok())
            ::_exit(3);
    };
    store.read = [path]() -> Result<Fields> {
        platform::RegFileRegistry registry(path);
        if (!registry.loadError().empty())
            return Error{registry.loadError()};
        Fields fields;
        for (int value = 0; value < kRegistryValues; ++value) {
            std::string name = "v" + std::to_string(value);
            auto text =
                registry.queryString(platform::RootKey::CurrentUser, kRegistryKey + "\\" + name, name);
            if (!text)
                return Error{"the value " + name + " is gone"};
            fields[name] = *text;
        }
        return fields;
    };
    return store;
}

// The usage times file holds one period: the writer replaces it or empties it.
KilledStore usageTimesStore(const std::filesystem::path& path) {
    KilledStore store;
    store.change = [](uint32_t seed, int step) {
        std::mt19937 random(seed ^ (static_cast<uint32_t>(step) * 2654435761u));
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
            return FieldChange{"period", "none"};
        char start[32];
        char end[32];
        auto part = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        std::snprintf(start, sizeof start, "%02d-%02d-20%02d %02d:%02d:%02d", part(1, 12), part(1, 28),
                      part(0, 99), part(0, 23), part(0, 59), part(0, 59));
        std::snprintf(end, sizeof end, "%02d-%02d-20%02d %02d:%02d:%02d", part(1, 12), part(1, 28),
                      part(0, 99), part(0, 23), part(0, 59), part(0, 59));
        return FieldChange{"period", std::string(start) + " / " + end};
    };
    store.write = [path](const FieldChange& change) {
        UsageTimesFile file(path);
        size_t slash = change.value.find(" / ");
        Status status = slash == std::string::npos
                            ? file.clear()
                            : file.write({change.value.substr(0, slash), change.value.substr(slash + 3)});
        if (!status.ok())
            ::_exit(3);
    };
    store.read = [path]() -> Result<Fields> {
        auto period = UsageTimesFile(path).read();
        if (!period.ok())
            return Error{period.error()};
        return Fields{{"period", *period ? (*period)->start + " / " + (*period)->end : "none"}};
    };
    return store;
}

} // namespace

TEST(StoreKill, SettingsFileHoldsEveryFieldsOldOrNewValue) {
    TempFolder folder(storeBase());
    const auto path = folder / "tqc.pos";
    ASSERT_TRUE(Settings(path).createDefaultFile().ok());
    killWriterRepeatedly(settingsStore(path), kKills, 1);
}

TEST(StoreKill, RegistryStoreHoldsEveryValuesOldOrNewText) {
    TempFolder folder(storeBase());
    const auto path = folder / "tolva" / "registry.reg";
    {
        platform::RegFileRegistry registry(path);
        for (int value = 0; value < kRegistryValues; ++value) {
            std::string name = "v" + std::to_string(value);
            ASSERT_TRUE(registry
                            .setValue(platform::RootKey::CurrentUser, kRegistryKey + "\\" + name, name,
                                      platform::RegistryValue::string("first"))
                            .ok());
        }
    }
    killWriterRepeatedly(registryStore(path), kKills, 2);
}

TEST(StoreKill, UsageTimesFileHoldsTheOldOrTheNewPeriod) {
    TempFolder folder(storeBase());
    const auto path = folder / "tqc.ini";
    ASSERT_TRUE(UsageTimesFile(path).write({"01-02-2003 04:05:06", "01-02-2003 05:06:07"}).ok());
    killWriterRepeatedly(usageTimesStore(path), kKills, 3);
}
