#pragma once

#include "platform/LanguageStrings.h"
#include "platform/Result.h"
#include "skin/ResourceLibrary.h"
#include "skin/SkinSettings.h"

#include <array>
#include <filesystem>
#include <memory>

namespace tolva {

// The loaded language package ("en.dll" by default): the source of every text,
// dialog template and menu the program shows, by number.
class LanguagePackage : public platform::LanguageStrings {
public:
    static constexpr size_t kColourCount = 8;

    static Result<std::unique_ptr<LanguagePackage>> load(const std::filesystem::path& path);
    static std::unique_ptr<LanguagePackage> fromLibrary(ResourceLibrary library);

    std::string string(int id) const override;
    // The colours of its eight colour strings ("r,g,b"), taken when the package loads; black when absent.
    const std::array<SkinColour, kColourCount>& colours() const { return m_colours; }
    // The package's version number; 0 when absent.
    int version() const { return m_version; }
    Result<MenuTemplate> menu(int id) const;
    Result<DialogTemplate> dialog(int id) const;

    const ResourceLibrary& library() const { return m_library; }
    const std::filesystem::path& path() const { return m_path; }

private:
    explicit LanguagePackage(ResourceLibrary library);

    ResourceLibrary m_library;
    std::filesystem::path m_path;
    std::array<SkinColour, kColourCount> m_colours{};
    int m_version = 0;
};

} // namespace tolva
