#pragma once

#include <string_view>

namespace tolva {

// The string table built into the program: defaults that hold until a
// distribution configuration or the settings file says otherwise.
namespace builtin {
constexpr int kDistributionCode = 1000;
constexpr int kProgramVersion = 1001;
constexpr int kDefaultSkin = 1002;
constexpr int kUpdaterVersion = 1003;
constexpr int kDefaultLanguage = 1004;
constexpr int kPortalBasePath = 1010;
constexpr int kPortalHost = 1011;
constexpr int kDownloadPath = 1020;
constexpr int kServletPath = 1021;
constexpr int kDownloadHost = 1022;
} // namespace builtin

// The program's version stands in the program file behind a marker, so that an
// administrator's tool can offer the same build under another version number
// ("tqtool update stage"): the number keeps its six digits.
inline constexpr std::string_view kProgramVersionStamp = "tolva-program-version:902020";
inline constexpr std::string_view kProgramVersionMarker = "tolva-program-version:";
inline constexpr std::string_view kProgramVersionNumber =
    kProgramVersionStamp.substr(kProgramVersionMarker.size());

struct BuiltinString {
    int id;
    std::string_view text;
};

// The reference portal listens on this address in a default installation.
constexpr BuiltinString kBuiltinStrings[] = {
    {builtin::kDistributionCode, "tq10_default_en"}, {builtin::kProgramVersion, kProgramVersionNumber},
    {builtin::kDefaultSkin, "default.dll"},          {builtin::kUpdaterVersion, "100000"},
    {builtin::kDefaultLanguage, "en.dll"},           {builtin::kPortalBasePath, "/z1000/"},
    {builtin::kPortalHost, "127.0.0.1:8741"},        {builtin::kDownloadPath, "/ravevivi_downloads/"},
    {builtin::kServletPath, "/servlet/my"},          {builtin::kDownloadHost, "127.0.0.1"},
};

// The built-in string with this id; empty for an unknown id.
constexpr std::string_view builtinString(int id) {
    for (const auto& entry : kBuiltinStrings)
        if (entry.id == id)
            return entry.text;
    return {};
}

static_assert(builtinString(builtin::kDistributionCode).size() == 15,
              "a distribution code has 15 characters");

} // namespace tolva
