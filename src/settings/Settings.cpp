/*
 * Keeps the settings file's numbered fields in memory as texts with set flags, filled by loadAll
 * and kept in step by writes that go through SettingsFile. loadAll takes the installation fields,
 * then the profile fields of the slot that field 3 names, then field 50, and finally scanSlots
 * caches every slot's record. The writing members store to the file first and touch memory only
 * after the write succeeded. Members that use the cached state take m_mutex, while their file
 * reads and writes run outside it.
 */
#include "settings/Settings.h"

#include "platform/Utf16.h"

#include <charconv>

namespace tolva {
namespace {

// Length of the all-off option string that takeProfileFields puts in place of an unset field 45,
// one '0' per option.
constexpr int kProfileOptionCount = 25;
constexpr int kRecordBytes = 135; // field 40: presence, 133 characters, terminator

// Field numbers index m_texts and m_set, so only 0..59 pass; for any other number, text gives
// empty, isSet gives false and setMemoryField does nothing.
bool validField(int number) {
    return number >= 0 && number < kMemoryFieldCount;
}

} // namespace

Settings::Settings(std::filesystem::path file) : m_file(std::move(file)) {}

// slotStart treats a negative profile as slot 0. For example, field 45 (offset 209) in profile 2
// lies at 4000 + 2 * 2000 + 209 = 8209, while installation field 3 stays at 60 for every profile.
int Settings::fieldPosition(const FieldSpec& spec, int profile) {
    return isProfileField(spec.field) ? slotStart(profile) + spec.position : spec.position;
}

// Only a presence character of '1' marks a field as set. The text runs from byte 1 up to the first
// zero byte, the span's end or capacity characters, whichever comes first. With capacity 8, the
// bytes "1abc\0" decode as set "abc".
Settings::StoredField Settings::decodeField(std::span<const uint8_t> bytes, int capacity) {
    StoredField stored;
    if (bytes.empty() || bytes[0] != '1')
        return stored;
    stored.set = true;
    size_t limit = std::min(bytes.size(), static_cast<size_t>(capacity) + 1);
    for (size_t i = 1; i < limit && bytes[i] != 0; ++i)
        stored.text += static_cast<char>(bytes[i]);
    return stored;
}

// from_chars reads the leading digits and ignores what follows, so "3x" gives 3, while "" or "x"
// gives -1.
int Settings::parseProfileNumber(const std::string& text) {
    int number = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || ptr == text.data())
        return -1;
    // A number past the last slot would read beyond the profiles: treat it as "none".
    return number >= kProfileSlotCount ? -1 : number;
}

// The image is the whole unscrambled file, and the caller holds m_mutex. A profile of -1 reads
// slot 0.
void Settings::takeProfileFields(std::span<const uint8_t> image, int profile) {
    for (const auto& spec : kProfileFields) {
        auto stored = decodeField(image.subspan(fieldPosition(spec, profile)), spec.capacity);
        m_texts[spec.field] = std::move(stored.text);
        m_set[spec.field] = stored.set;
    }
    if (!m_set[field::kProfileOptions]) {
        // Unset options read as all off; the flag is set in memory only.
        m_texts[field::kProfileOptions] = std::string(kProfileOptionCount, '0');
        m_set[field::kProfileOptions] = true;
    }
}

Status Settings::loadAll() {
    auto image = m_file.readAll();
    if (!image.ok())
        return Error{image.error()};
    {
        std::lock_guard lock(m_mutex);
        for (const auto& spec : kInstallationFields) {
            auto stored = decodeField(std::span(*image).subspan(spec.position), spec.capacity);
            m_texts[spec.field] = std::move(stored.text);
            m_set[spec.field] = stored.set;
        }
        // When field 3 is unset, the run starts with no profile, and scanSlots makes the choice.
        if (!m_set[field::kCurrentProfile]) {
            m_texts[field::kCurrentProfile] = "-1";
            m_set[field::kCurrentProfile] = true;
        }
        m_currentProfile = parseProfileNumber(m_texts[field::kCurrentProfile]);
        takeProfileFields(*image, m_currentProfile);
        auto language =
            decodeField(std::span(*image).subspan(kLanguageFieldSpec.position), kLanguageFieldSpec.capacity);
        m_texts[kLanguageField] = std::move(language.text);
        m_set[kLanguageField] = language.set;
    }
    // With no stored profile, the fields taken above came from slot 0. If scanSlots picks a slot,
    // they are taken again from this same image.
    int before = currentProfile();
    scanSlots();
    // A profile chosen by the scan is the one whose fields the run must use.
    if (currentProfile() != before) {
        std::lock_guard lock(m_mutex);
        takeProfileFields(*image, m_currentProfile);
    }
    return {};
}

// All records are read before the lock is taken and are then swapped in together. A slot chosen
// here changes m_currentProfile only; field 3's text and the file keep their values.
void Settings::scanSlots() {
    std::array<std::optional<ProfileRecord>, kProfileSlotCount> slots;
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        slots[slot] = readProfileRecord(slot);
    std::lock_guard lock(m_mutex);
    m_slots = std::move(slots);
    if (m_currentProfile < 0) {
        for (int slot = 0; slot < kProfileSlotCount; ++slot) {
            if (m_slots[slot]) {
                m_currentProfile = slot;
                break;
            }
        }
    }
}

Status Settings::writeField(int number, std::string_view text, std::optional<int> profile) {
    auto spec = fieldSpec(number);
    if (!spec)
        return Error{"There is no settings field " + std::to_string(number) + "."};
    // A negative profile means slot 0, as everywhere in the file.
    int slot = std::max(profile.value_or(currentProfile()), 0);
    if (slot >= kProfileSlotCount)
        return Error{"There is no profile slot " + std::to_string(slot) + "."};
    // A zero byte would end the stored text early; the capacity ends it for good.
    text = text.substr(0, text.find('\0'));
    text = platform::utf8Prefix(text, static_cast<size_t>(spec->capacity));
    std::string stored;
    stored.reserve(text.size() + 2);
    // Empty text is stored as unset: "" becomes the bytes '0', 0, and "ab" becomes '1', 'a', 'b',
    // 0.
    stored += text.empty() ? '0' : '1';
    stored += text;
    stored += '\0';
    Status status = m_file.writeAt(fieldPosition(*spec, slot), stored);
    if (!status.ok())
        return status;
    // Writing another profile's slot leaves the current profile's copy alone.
    if (isProfileField(number) && slot != std::max(currentProfile(), 0))
        return status;
    std::lock_guard lock(m_mutex);
    m_texts[number] = std::string(text);
    m_set[number] = !text.empty();
    // Writing field 3 moves m_currentProfile ("7" gives 7, "99" gives -1) but does not reload
    // fields 40..49; selectProfile does that.
    if (number == field::kCurrentProfile)
        m_currentProfile = parseProfileNumber(m_texts[number]);
    return status;
}

// Field 40 sits at the start of the slot, so its stored form is the slot's first 135 bytes. A bad
// slot, a failed read or an unset field gives nothing.
std::optional<ProfileRecord> Settings::readProfileRecord(int slot) const {
    if (slot < 0 || slot >= kProfileSlotCount)
        return std::nullopt;
    auto bytes = m_file.readAt(slotStart(slot), kRecordBytes);
    if (!bytes.ok())
        return std::nullopt;
    auto stored = decodeField(*bytes, kProfileFields[0].capacity);
    if (!stored.set)
        return std::nullopt;
    return ProfileRecord::parse(stored.text);
}

Status Settings::writeProfileRecord(const ProfileRecord& record, int slot) {
    if (slot < 0 || slot >= kProfileSlotCount)
        return Error{"There is no profile slot " + std::to_string(slot) + "."};
    Status status = writeField(field::kProfileRecord, record.toText(), slot);
    if (status.ok()) {
        std::lock_guard lock(m_mutex);
        m_slots[slot] = ProfileRecord::parse(record.toText());
    }
    return status;
}

Status Settings::clearProfileSlot(int slot) {
    if (slot < 0 || slot >= kProfileSlotCount)
        return Error{"There is no profile slot " + std::to_string(slot) + "."};
    // Fields 48 and 49 sit at offsets 2664 and 2694, past this 2000-byte area, so this write
    // leaves them as they were.
    std::string area(kProfileSlotSize, '\0');
    for (const auto& spec : kProfileFields)
        if (spec.position < kProfileSlotSize)
            area[spec.position] = '0';
    Status status = m_file.writeAt(slotStart(slot), area);
    if (status.ok()) {
        std::lock_guard lock(m_mutex);
        m_slots[slot].reset();
    }
    return status;
}

std::string Settings::text(int number) const {
    if (!validField(number))
        return {};
    std::lock_guard lock(m_mutex);
    return m_texts[number];
}

bool Settings::isSet(int number) const {
    if (!validField(number))
        return false;
    std::lock_guard lock(m_mutex);
    return m_set[number];
}

// Accepts any of 0..59, including 51..59, which have no place in the file.
void Settings::setMemoryField(int number, std::string text, bool set) {
    if (!validField(number))
        return;
    std::lock_guard lock(m_mutex);
    m_texts[number] = std::move(text);
    m_set[number] = set;
}

int Settings::currentProfile() const {
    std::lock_guard lock(m_mutex);
    return m_currentProfile;
}

void Settings::setCurrentProfileInMemory(int slot) {
    std::lock_guard lock(m_mutex);
    m_currentProfile = slot >= 0 && slot < kProfileSlotCount ? slot : -1;
}

Status Settings::selectProfile(int slot) {
    if (slot < 0 || slot >= kProfileSlotCount)
        return Error{"There is no profile slot " + std::to_string(slot) + "."};
    // Through writeField this also sets m_currentProfile; the whole file is then reread so that
    // the slot's own fields 40..49 replace the previous profile's.
    Status status = writeField(field::kCurrentProfile, std::to_string(slot));
    if (!status.ok())
        return status;
    auto image = m_file.readAt(0, kSettingsFileSize);
    if (!image.ok())
        return Error{image.error()};
    std::lock_guard lock(m_mutex);
    takeProfileFields(*image, slot);
    return {};
}

std::string Settings::displayName(int slot) const {
    std::lock_guard lock(m_mutex);
    if (slot < 0 || slot >= kProfileSlotCount || !m_slots[slot])
        return {};
    return m_slots[slot]->displayName();
}

bool Settings::slotOccupied(int slot) const {
    std::lock_guard lock(m_mutex);
    return slot >= 0 && slot < kProfileSlotCount && m_slots[slot].has_value();
}

std::optional<ProfileRecord> Settings::account() const {
    std::lock_guard lock(m_mutex);
    // A current profile of -1 gives nothing; otherwise the result is the cached record, which is
    // empty if the slot was free at the last scan.
    if (m_currentProfile < 0)
        return std::nullopt;
    return m_slots[m_currentProfile];
}

std::string Settings::servletPathOverride() const {
    std::lock_guard lock(m_mutex);
    return m_servletPathOverride;
}

std::string Settings::secondHostOverride() const {
    std::lock_guard lock(m_mutex);
    return m_secondHostOverride;
}

// Kept only in memory, apart from the m_texts entries for fields 10 and 11.
void Settings::setServletPathOverride(std::string path) {
    std::lock_guard lock(m_mutex);
    m_servletPathOverride = std::move(path);
}

void Settings::setSecondHostOverride(std::string host) {
    std::lock_guard lock(m_mutex);
    m_secondHostOverride = std::move(host);
}

} // namespace tolva
