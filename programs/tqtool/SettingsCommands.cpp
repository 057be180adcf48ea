// tqtool settings ...: the settings file "tqc.pos" of an installation.

#include "Commands.h"

#include "settings/DistributionConfig.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

using tolva::Settings;

// Every settings error is one line prefixed "tqtool settings:", with exit status 1.
int fail(const std::string& message) {
    std::fprintf(stderr, "tqtool settings: %s\n", message.c_str());
    return 1;
}

// from_chars takes a leading '-' but no '+' or spaces, so "-3" yields -3 and callers range-check
// it. "12x" leaves ptr short of the end and is rejected. Out-of-range input sets ec and gives
// nullopt.
std::optional<int> parseNumber(const std::string& text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Opens an existing settings file; a mistyped path must not silently create a new one.
std::unique_ptr<Settings> openExisting(const std::string& path, int& status) {
    // Constructing Settings does not stop the command. The existence test runs before loadAll, so
    // a missing path ends here with an error.
    auto settings = std::make_unique<Settings>(path);
    if (!settings->file().exists()) {
        status = fail("no settings file at " + path);
        return nullptr;
    }
    if (tolva::Status loaded = settings->loadAll(); !loaded.ok()) {
        status = fail(loaded.error());
        return nullptr;
    }
    return settings;
}

// Prints "<prefix><number> <0|1> <text>", with 1 meaning the field is set. A newline becomes the
// two characters \n so each field stays on one line. For example, field 3 holding "a" newline "b"
// prints "3 1 a\nb".
void printField(const char* prefix, int number, const Settings::StoredField& stored) {
    std::string text;
    for (char c : stored.text)
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::printf("%s%d %d %s\n", prefix, number, stored.set ? 1 : 0, text.c_str());
}

int init(std::span<const std::string> args) {
    if (args.size() != 1)
        return fail("usage: tqtool settings init FILE");
    // init is the only settings subcommand that writes a file without first requiring one to
    // exist.
    Settings settings(args[0]);
    tolva::Status status = settings.createDefaultFile();
    return status.ok() ? 0 : fail(status.error());
}

int dump(std::span<const std::string> args) {
    if (args.size() != 1)
        return fail("usage: tqtool settings dump FILE");
    // dump reads the raw bytes and decodes each field at its own position, without going through
    // Settings::loadAll.
    tolva::SettingsFile file(args[0]);
    if (!file.exists())
        return fail("no settings file at " + args[0]);
    auto image = file.readAll();
    if (!image.ok())
        return fail(image.error());
    std::span<const uint8_t> bytes(*image);
    // Installation fields are numbered from 0 and found through fieldSpec. The optional is
    // dereferenced, so each number below the count must have a spec.
    for (int number = 0; number < tolva::kInstallationFieldCount; ++number) {
        auto spec = *tolva::fieldSpec(number);
        printField("", number, Settings::decodeField(bytes.subspan(spec.position), spec.capacity));
    }
    // Profile fields repeat once per slot. Settings::fieldPosition places each copy, and lines are
    // prefixed "slot S ", for example "slot 2 41 0 ".
    for (int slot = 0; slot < tolva::kProfileSlotCount; ++slot) {
        std::string prefix = "slot " + std::to_string(slot) + " ";
        for (const auto& spec : tolva::kProfileFields)
            printField(
                prefix.c_str(), spec.field,
                Settings::decodeField(bytes.subspan(Settings::fieldPosition(spec, slot)), spec.capacity));
    }
    // The language field comes last and has its own spec outside both numbered ranges.
    const auto& language = tolva::kLanguageFieldSpec;
    printField("", language.field,
               Settings::decodeField(bytes.subspan(language.position), language.capacity));
    // The fields are shown all the same: they are what the program would read.
    std::error_code error;
    // The size is checked after every field has been printed. A short or long file still gets its
    // full dump, then exits with 1.
    auto size = std::filesystem::file_size(args[0], error);
    if (error)
        return fail("cannot tell the size of " + args[0] + ": " + error.message());
    const auto expected = static_cast<std::uintmax_t>(tolva::kSettingsFileSize);
    if (size != expected)
        return fail(args[0] + " holds " + std::to_string(size) + " bytes, not the " +
                    std::to_string(expected) + " of a settings file" +
                    (size < expected ? ": the fields past its end read as unset"
                                     : ": the bytes past them belong to no field"));
    return 0;
}

int set(std::span<const std::string> args) {
    // Accepts FILE N TEXT, or those three followed by "--slot S" exactly, for example "set tqc.pos
    // 42 home --slot 3".
    if (args.size() != 3 && !(args.size() == 5 && args[3] == "--slot"))
        return fail("usage: tqtool settings set FILE N TEXT [--slot S]");
    auto number = parseNumber(args[1]);
    // fieldSpec also decides which numbers are valid, so a number that parses but has no spec is
    // refused.
    if (!number || !tolva::fieldSpec(*number))
        return fail("\"" + args[1] + "\" is not a field number (0..31, 40..50)");
    std::optional<int> slot;
    if (args.size() == 5) {
        slot = parseNumber(args[4]);
        // Slots run from 0 to kProfileSlotCount - 1, and a slot is accepted only for a profile
        // field. Without --slot the field is written with no slot.
        if (!slot || *slot < 0 || *slot >= tolva::kProfileSlotCount)
            return fail("\"" + args[4] + "\" is not a profile slot (0..15)");
        if (!tolva::isProfileField(*number))
            return fail("field " + args[1] + " belongs to no profile; --slot applies to fields 40..49");
    }
    int status = 0;
    auto settings = openExisting(args[0], status);
    if (!settings)
        return status;
    tolva::Status written = settings->writeField(*number, args[2], slot);
    return written.ok() ? 0 : fail(written.error());
}

int applyConfig(std::span<const std::string> args) {
    if (args.size() != 2)
        return fail("usage: tqtool settings apply-config FILE CONFIG");
    // The configuration is read and validated before the settings file is opened, so a bad
    // configuration leaves the file unchanged.
    auto config = tolva::DistributionConfig::readFile(args[1]);
    if (!config.ok())
        return fail(config.error());
    if (!config->valid())
        return fail(args[1] + " is not a distribution configuration: " + config->error());
    int status = 0;
    auto settings = openExisting(args[0], status);
    if (!settings)
        return status;
    tolva::Status applied = config->applyTo(*settings);
    return applied.ok() ? 0 : fail(applied.error());
}

int endpoints(std::span<const std::string> args) {
    if (args.size() != 1)
        return fail("usage: tqtool settings endpoints FILE");
    int status = 0;
    auto settings = openExisting(args[0], status);
    if (!settings)
        return status;
    // Prints one "name=value" line for each endpoint derived from the loaded settings.
    tolva::PortalEndpoints::derive(*settings).forEach(
        [](const char* name, const std::string& value) { std::printf("%s=%s\n", name, value.c_str()); });
    return 0;
}

// Maps a subcommand word to its handler. The handler gets the arguments after that word.
struct Subcommand {
    std::string_view name;
    int (*run)(std::span<const std::string>);
};

constexpr Subcommand kSubcommands[] = {
    {"init", init}, {"dump", dump}, {"set", set}, {"apply-config", applyConfig}, {"endpoints", endpoints},
};

} // namespace

// The table is searched in order, and the first exact name match runs.
int settingsCommand(std::span<const std::string> args) {
    if (args.empty())
        return fail("usage: tqtool settings init|dump|set|apply-config|endpoints ...");
    for (const auto& sub : kSubcommands)
        if (args[0] == sub.name)
            return sub.run(args.subspan(1));
    return fail("unknown subcommand \"" + args[0] + "\"");
}
