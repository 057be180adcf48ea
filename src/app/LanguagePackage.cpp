/*
 * Wraps a resource library as the language package. Its colours and version are read once at
 * construction, and strings, menus and dialogs are served by non-negative number.
 */
#include "app/LanguagePackage.h"

#include "ids/LanguageResources.h"
#include "skin/TokenScanner.h"

namespace tolva {

LanguagePackage::LanguagePackage(ResourceLibrary library) : m_library(std::move(library)) {
    for (size_t i = 0; i < kColourCount; ++i)
        m_colours[i] = parseColour(string(language_string::kFirstColour + static_cast<int>(i)));
    m_version = parseInteger(string(language_string::kVersion));
}

Result<std::unique_ptr<LanguagePackage>> LanguagePackage::load(const std::filesystem::path& path) {
    auto library = ResourceLibrary::openFile(path);
    if (!library)
        return Error{library.error()};
    // Only a package made by load() records its path; fromLibrary() leaves it empty.
    auto package = fromLibrary(std::move(library.value()));
    package->m_path = path;
    return package;
}

std::unique_ptr<LanguagePackage> LanguagePackage::fromLibrary(ResourceLibrary library) {
    return std::unique_ptr<LanguagePackage>(new LanguagePackage(std::move(library)));
}

std::string LanguagePackage::string(int id) const {
    // A negative id cannot name a resource: strings come back empty, and menus and dialogs come
    // back as errors.
    if (id < 0)
        return {};
    // An absent string also yields an empty text.
    return m_library.string(static_cast<unsigned>(id)).value_or(std::string());
}

Result<MenuTemplate> LanguagePackage::menu(int id) const {
    if (id < 0)
        return Error{"The language package has no menu " + std::to_string(id) + "."};
    return m_library.menu(static_cast<unsigned>(id));
}

Result<DialogTemplate> LanguagePackage::dialog(int id) const {
    if (id < 0)
        return Error{"The language package has no dialog " + std::to_string(id) + "."};
    return m_library.dialog(static_cast<unsigned>(id));
}

} // namespace tolva
