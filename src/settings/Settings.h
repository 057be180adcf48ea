#pragma once

#include "settings/ProfileRecord.h"
#include "settings/SettingsFields.h"
#include "settings/SettingsFile.h"

#include <array>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolva {

// The settings store: the numbered fields of the settings file, kept in memory
// as texts with set flags. Fields 0..31 belong to the installation, 40..49 to
// the current profile, 50 is the language file; 51..59 exist in memory only.
// Every change stores just that field's bytes at its position (see SettingsFile).
//
// The in-memory texts are guarded by a lock, so the update worker's writes and
// the user-interface thread's reads never see half a text.
class Settings {
public:
    explicit Settings(std::filesystem::path file);

    const SettingsFile& file() const { return m_file; }

    Status createDefaultFile() const { return m_file.createDefault(); }
    // Reads the whole file, takes the installation fields, the current profile's
    // fields and field 50, then scans the slots. Fails when the file cannot be
    // opened or is empty (every field then stays as it was).
    Status loadAll();
    // Reads every slot's record: display names, the first occupied slot as the
    // current profile when none is chosen, and the current profile's account.
    void scanSlots();

    // Stores text as the field (fields 40..49 in the given profile's slot, the
    // current profile's when none is given). Text longer than the field's
    // capacity is cut to it, at a character boundary, and so is the in-memory
    // copy: nothing is ever written into the next field. A missing file is
    // created with default content first. Fails, leaving memory as it was, when
    // the file cannot be written.
    Status writeField(int number, std::string_view text, std::optional<int> profile = std::nullopt);

    // The record in a slot, or nothing when the slot is free.
    std::optional<ProfileRecord> readProfileRecord(int slot) const;
    Status writeProfileRecord(const ProfileRecord& record, int slot);
    // Resets a slot to "unset" in every field.
    Status clearProfileSlot(int slot);

    std::string text(int number) const;
    bool isSet(int number) const;
    // Changes a field in memory only (fields the program keeps for the run).
    void setMemoryField(int number, std::string text, bool set);

    // The slot of the current profile, or -1.
    int currentProfile() const;
    void setCurrentProfileInMemory(int slot);
    // Makes the slot the current profile: stores it in field 3 and takes the
    // slot's own fields 40..49 from the file.
    Status selectProfile(int slot);
    // The display name of an occupied slot (empty for a free one), as of the last scan.
    std::string displayName(int slot) const;
    bool slotOccupied(int slot) const;
    // The current profile's record, as of the last scan.
    std::optional<ProfileRecord> account() const;

    // Overrides a distribution configuration set for this run.
    std::string servletPathOverride() const;
    std::string secondHostOverride() const;
    void setServletPathOverride(std::string path);
    void setSecondHostOverride(std::string host);

    // The absolute file position of a field as written for this profile.
    static int fieldPosition(const FieldSpec& spec, int profile);
    // Decodes a stored field from unscrambled bytes starting at its presence character.
    struct StoredField {
        bool set = false;
        std::string text;
    };
    static StoredField decodeField(std::span<const uint8_t> bytes, int capacity);

private:
    void takeProfileFields(std::span<const uint8_t> image, int profile);
    static int parseProfileNumber(const std::string& text);

    SettingsFile m_file;
    mutable std::mutex m_mutex;
    std::array<std::string, kMemoryFieldCount> m_texts;
    std::array<bool, kMemoryFieldCount> m_set{};
    int m_currentProfile = -1;
    std::array<std::optional<ProfileRecord>, kProfileSlotCount> m_slots;
    std::string m_servletPathOverride;
    std::string m_secondHostOverride;
};

} // namespace tolva
