#pragma once

#include "platform/Result.h"
#include "skin/Rect.h"
#include "skin/ResourceLibrary.h"
#include "skin/SkinSettings.h"

#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolva {

// A frame rectangle string: "a,left,top,b,right,bottom".
struct FrameRect {
    int anchor1 = 0;
    int anchor2 = 0;
    Rect rect;
};

// A loaded skin package: its resource library and its settings table. The
// process has one current package (`current`); changing skin replaces it whole.
// A package that fails to load never becomes current, so a bad download leaves
// the skin in use untouched.
class SkinPackage {
public:
    static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
    static constexpr size_t kDisplayNameCapacity = 99;

    // A package value of its own, not the process-wide one. The launch mode
    // picks the bar-count string.
    static Result<std::unique_ptr<SkinPackage>> load(const std::filesystem::path& path,
                                                     LaunchMode launchMode);
    static std::unique_ptr<SkinPackage> fromLibrary(ResourceLibrary library, LaunchMode launchMode);

    // The process-wide package (UI thread only). `open` loads it when there is
    // none yet and otherwise returns the one there is; `replace` loads the new
    // file first and swaps only when that succeeded.
    static Result<SkinPackage*> open(const std::filesystem::path& path, LaunchMode launchMode);
    static Result<SkinPackage*> replace(const std::filesystem::path& path, LaunchMode launchMode);
    static SkinPackage* current();
    static void closeCurrent();

    // A numbered string cut to `capacity` characters; empty when absent.
    std::string loadString(int number, size_t capacity = kNoLimit) const;
    Result<Dib> loadBitmap(int number) const;
    Result<MenuTemplate> loadMenu(int number) const;
    std::optional<std::string> loadText(int number) const;
    // A colour string "r,g,b" (50 characters at most); black when absent.
    SkinColour colour(int number) const;

    const SkinSettings& settings() const { return m_settings; }
    // 'y' or 'n'.
    char smallLayoutPreference() const { return m_settings.smallLayoutPreferred ? 'y' : 'n'; }
    void reloadSettings();

    FrameRect readFrameRect(int number) const;
    std::array<int, 4> readFour(int number) const;
    std::string displayName() const { return loadString(skin_string::kDisplayName, kDisplayNameCapacity); }

    const std::filesystem::path& path() const { return m_path; }
    const ResourceLibrary& library() const { return m_library; }
    LaunchMode launchMode() const { return m_launchMode; }

private:
    SkinPackage(ResourceLibrary library, LaunchMode launchMode)
        : m_library(std::move(library)), m_launchMode(launchMode) {}

    ResourceLibrary m_library;
    std::filesystem::path m_path;
    LaunchMode m_launchMode = LaunchMode::Primary;
    SkinSettings m_settings;
};

struct InstalledPackage {
    std::filesystem::path path;
    std::string displayName; // string 1001, at most kDisplayNameCapacity characters
};
using InstalledSkin = InstalledPackage;

// The packages ("*.dll") of a folder, for a chooser: `first` leads when it
// loads, then every other loadable package in name order. What could not be
// read (a package, or the folder itself) is added to *unreadable, when given,
// one sentence each.
std::vector<InstalledPackage> listPackages(const std::filesystem::path& folder, std::string_view first,
                                           std::vector<std::string>* unreadable = nullptr);
// The installed skins of a skin folder: default.dll first.
std::vector<InstalledSkin> listSkins(const std::filesystem::path& skinFolder,
                                     std::vector<std::string>* unreadable = nullptr);

} // namespace tolva
