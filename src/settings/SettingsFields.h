#pragma once

#include <cstddef>
#include <iterator>
#include <optional>

namespace tolva {

// Where each numbered field lives in the settings file.
//
//   0 ............ 3999  installation fields 0..31
//   4000 + 2000*s        profile slot s (s = 0..15): fields 40..49 at their offsets
//   6698                 field 50, once per installation (inside slot 1's field-46 area)
//   36000 ........ 37999 reached only by fields 48 and 49 of slot 15
//
// A field is stored as a presence character ('1' set, '0' unset), its text and
// a zero byte, so it occupies capacity + 2 bytes at most.
struct FieldSpec {
    int field;
    int position; // absolute for installation fields and field 50; slot-relative for 40..49
    int capacity; // characters of text
};

// Every field by what it holds. Installation fields (0..31) are one per
// installation; profile fields (40..49) belong to the current profile.
namespace field {
constexpr int kDistributionCode = 0;
constexpr int kProgramVersion = 1;
constexpr int kUpdaterVersion = 2;
constexpr int kCurrentProfile = 3;
constexpr int kInstallationId = 4;
constexpr int kRestrictedBrowsing = 5;
constexpr int kDefaultSkin = 6;
constexpr int kDefaultLanguage = 7;
constexpr int kBasePathOverride = 8;
constexpr int kHostOverride = 9;
constexpr int kServletPathOverride = 10;
constexpr int kSecondHostOverride = 11;
constexpr int kHomePageOverride = 12;
constexpr int kDownloadServerOverride = 13;
constexpr int kSearchAddress = 14;
constexpr int kMaintenancePageR = 15; // the page "-r" opens
constexpr int kReportingBase = 17;
constexpr int kAccountInfoPath = 18;
constexpr int kWebMailPath = 19;
constexpr int kCommunityPath = 20; // the community page, appended to field 17
constexpr int kCalendarPath = 21;  // the calendar page, appended to field 17
constexpr int kMailServer = 22;
constexpr int kNotificationPoll = 23;
constexpr int kMessengerDownloadPage = 24;
constexpr int kLanguagePage = 25;
constexpr int kWebMailTitle = 26;
constexpr int kComposeWindowTitle = 27;
constexpr int kShellIntegration = 28;
constexpr int kMaintenancePageH = 29; // the page "-h" opens
constexpr int kMaintenancePageA = 30; // the page "-a" opens
constexpr int kRequestPrefix = 31;
constexpr int kProfileRecord = 40;
constexpr int kProfileSkin = 41;
constexpr int kProfileSidePanelLink = 42;  // "%02d": the link of the side panel open at close
constexpr int kProfilePlacement = 43;      // the main window's placement at close
constexpr int kProfileSidePanelWidth = 44; // "%04d"
constexpr int kProfileOptions = 45;        // 25 characters "0"/"1", one per option
constexpr int kProfileToolbar = 46;        // the toolbar arrangement at close
constexpr int kProfileHomePage = 47;
constexpr int kProfileTextSize = 48;        // "large" or "small"
constexpr int kProfileSidePanelOption = 49; // "%02d": 1 while the side-panel option is on
constexpr int kLanguageFile = 50;
} // namespace field

// Positions in the profile's option string (field 45).
namespace profile_option {
constexpr size_t kSearchTypedWords = 14; // a typed text that is no address is searched
} // namespace profile_option

constexpr int kSettingsFileSize = 38000;
constexpr int kProfileSlotBase = 4000;
constexpr int kProfileSlotSize = 2000;
constexpr int kProfileSlotCount = 16;
constexpr int kInstallationFieldCount = 32;
constexpr int kFirstProfileField = field::kProfileRecord;
constexpr int kLastProfileField = field::kProfileSidePanelOption;
constexpr int kLanguageField = field::kLanguageFile;
constexpr int kMemoryFieldCount = 60;

constexpr FieldSpec kInstallationFields[] = {
    {0, 0, 18},      {1, 20, 18},     {2, 40, 18},      {3, 60, 8},     {4, 70, 18},    {5, 90, 8},
    {6, 100, 28},    {7, 130, 18},    {8, 1300, 48},    {9, 1450, 98},  {10, 1550, 98}, {11, 1650, 98},
    {12, 1750, 148}, {13, 1900, 198}, {14, 2100, 1898}, {15, 800, 148}, {16, 150, 8},   {17, 210, 138},
    {18, 350, 28},   {19, 380, 28},   {20, 410, 28},    {21, 440, 28},  {22, 165, 43},  {23, 470, 128},
    {24, 600, 98},   {25, 700, 98},   {26, 1350, 48},   {27, 1400, 48}, {28, 160, 3},   {29, 950, 148},
    {30, 1100, 148}, {31, 1250, 48},
};
static_assert(std::size(kInstallationFields) == kInstallationFieldCount);

constexpr FieldSpec kProfileFields[] = {
    {40, 0, 133},  {41, 135, 28},  {42, 165, 2},    {43, 169, 28},  {44, 199, 8},
    {45, 209, 88}, {46, 299, 363}, {47, 1839, 159}, {48, 2664, 28}, {49, 2694, 2},
};
static_assert(std::size(kProfileFields) == kLastProfileField - kFirstProfileField + 1);

// The language file name is short; the area before slot 1's field 47 would allow far more.
constexpr FieldSpec kLanguageFieldSpec = {kLanguageField, 6698, 28};

constexpr std::optional<FieldSpec> fieldSpec(int number) {
    for (const auto& spec : kInstallationFields)
        if (spec.field == number)
            return spec;
    for (const auto& spec : kProfileFields)
        if (spec.field == number)
            return spec;
    if (number == kLanguageField)
        return kLanguageFieldSpec;
    return std::nullopt;
}

constexpr bool isProfileField(int number) {
    return number >= kFirstProfileField && number <= kLastProfileField;
}

constexpr int slotStart(int slot) {
    return kProfileSlotBase + kProfileSlotSize * (slot < 0 ? 0 : slot);
}

// No field's stored form may reach past the file or into the next field.
constexpr bool fieldsFitTheFile() {
    for (const auto& spec : kInstallationFields)
        if (spec.position + spec.capacity + 2 > kProfileSlotBase)
            return false;
    for (const auto& spec : kProfileFields)
        if (slotStart(kProfileSlotCount - 1) + spec.position + spec.capacity + 2 > kSettingsFileSize)
            return false;
    return true;
}
static_assert(fieldsFitTheFile());

} // namespace tolva
