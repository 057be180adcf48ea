/*
 * Keeps one process-wide skin package and reads its strings, bitmaps, menus and text from a
 * resource library by number. It also lists the installed packages in a folder. load opens the
 * library file, and fromLibrary builds the package and reads its settings through loadString. open
 * reuses the current package, while replace loads a new one and swaps it in only on success. A
 * negative number gives an empty result or an error without asking the library.
 */
#include "skin/SkinPackage.h"

#include "skin/TokenScanner.h"

#include <algorithm>

namespace tolva {

namespace {

// The process-wide package; touched on the UI thread only.
std::unique_ptr<SkinPackage>& currentPackage() {
    static std::unique_ptr<SkinPackage> package;
    return package;
}

// Cuts UTF-8 text to at most `capacity` characters without splitting one.
std::string cutToCharacters(std::string text, size_t capacity) {
    // Counts only lead bytes, so text at or under the capacity comes back whole. Example: "héllo"
    // with capacity 2 counts h and the é lead byte, skips é's continuation byte, and cuts at byte
    // 3, giving "hé".
    if (capacity == SkinPackage::kNoLimit)
        return text;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // a continuation byte belongs to the character before it
        if (characters == capacity) {
            text.resize(i);
            break;
        }
        ++characters;
    }
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // Equal sizes plus a case-blind prefix match means the whole strings match without regard to
    // case.
    return a.size() == b.size() && startsWithNoCase(a, b);
}

} // namespace

Result<std::unique_ptr<SkinPackage>> SkinPackage::load(const std::filesystem::path& path,
                                                       LaunchMode launchMode) {
    auto library = ResourceLibrary::openFile(path);
    if (!library)
        return Error{library.error()};
    auto package = fromLibrary(std::move(library.value()), launchMode);
    package->m_path = path;
    return package;
}

std::unique_ptr<SkinPackage> SkinPackage::fromLibrary(ResourceLibrary library, LaunchMode launchMode) {
    // Settings are read right after construction, so every package handed out already carries
    // them.
    std::unique_ptr<SkinPackage> package(new SkinPackage(std::move(library), launchMode));
    package->reloadSettings();
    return package;
}

Result<SkinPackage*> SkinPackage::open(const std::filesystem::path& path, LaunchMode launchMode) {
    // An existing package is returned whatever path and launch mode are asked for.
    if (currentPackage())
        return currentPackage().get();
    return replace(path, launchMode);
}

Result<SkinPackage*> SkinPackage::replace(const std::filesystem::path& path, LaunchMode launchMode) {
    auto package = load(path, launchMode);
    if (!package)
        return Error{package.error()};
    // Assignment happens only after a successful load, so a failed replace leaves the current
    // package in place. The old package is destroyed here.
    currentPackage() = std::move(package.value());
    return currentPackage().get();
}

SkinPackage* SkinPackage::current() {
    return currentPackage().get();
}

void SkinPackage::closeCurrent() {
    currentPackage().reset();
}

std::string SkinPackage::loadString(int number, size_t capacity) const {
    if (number < 0)
        return {};
    // A number the library lacks yields an empty string rather than an error.
    auto text = m_library.string(static_cast<unsigned>(number));
    return text ? cutToCharacters(std::move(*text), capacity) : std::string();
}

Result<Dib> SkinPackage::loadBitmap(int number) const {
    if (number < 0)
        return Error{"The skin has no bitmap " + std::to_string(number) + "."};
    return m_library.bitmap(static_cast<unsigned>(number));
}

Result<MenuTemplate> SkinPackage::loadMenu(int number) const {
    if (number < 0)
        return Error{"The skin has no menu " + std::to_string(number) + "."};
    return m_library.menu(static_cast<unsigned>(number));
}

std::optional<std::string> SkinPackage::loadText(int number) const {
    if (number < 0)
        return std::nullopt;
    return m_library.text(static_cast<unsigned>(number));
}

SkinColour SkinPackage::colour(int number) const {
    // Colour text is cut to 50 characters before it is parsed.
    return parseColour(loadString(number, 50));
}

void SkinPackage::reloadSettings() {
    m_settings = readSkinSettings([this](int number) { return loadString(number); }, m_launchMode);
}

FrameRect SkinPackage::readFrameRect(int number) const {
    std::string text = loadString(number);
    // Fields are read in record order: anchor1, left, top, anchor2, right, bottom. For example,
    // "1,0,0,2,10,20" gives anchor1 1, anchor2 2 and the rect (0,0,10,20).
    TokenScanner scanner(text, TokenScanner::Delimiters::CommaOnly);
    FrameRect frame;
    frame.anchor1 = scanner.integer();
    frame.rect.left = scanner.integer();
    frame.rect.top = scanner.integer();
    frame.anchor2 = scanner.integer();
    frame.rect.right = scanner.integer();
    frame.rect.bottom = scanner.integer();
    return frame;
}

std::array<int, 4> SkinPackage::readFour(int number) const {
    std::string text = loadString(number);
    TokenScanner scanner(text, TokenScanner::Delimiters::CommaOnly);
    std::array<int, 4> values{};
    for (int& value : values)
        value = scanner.integer();
    return values;
}

std::vector<InstalledSkin> listSkins(const std::filesystem::path& skinFolder,
                                     std::vector<std::string>* unreadable) {
    return listPackages(skinFolder, "default.dll", unreadable);
}

std::vector<InstalledPackage> listPackages(const std::filesystem::path& folder, std::string_view first,
                                           std::vector<std::string>* unreadable) {
    std::vector<InstalledPackage> skins;
    auto add = [&](const std::filesystem::path& path) {
        auto library = ResourceLibrary::openFile(path);
        if (!library) {
            // A folder without its first package is no fault of a package.
            if (unreadable && std::filesystem::exists(path))
                unreadable->push_back(library.error());
            return;
        }
        // A package without a display name is still listed, with an empty name.
        auto name = library->string(skin_string::kDisplayName).value_or(std::string());
        skins.push_back({path, cutToCharacters(std::move(name), SkinPackage::kDisplayNameCapacity)});
    };
    add(folder / first);

    std::error_code folderError;
    std::error_code error;
    std::vector<std::filesystem::path> others;
    // With an error code, a folder that cannot be read gives an empty loop, and the failure is
    // reported below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, folderError)) {
        std::string name = entry.path().filename().string();
        // The suffix check ignores case, so "Blue.DLL" counts, and names shorter than four bytes
        // are skipped.
        if (name.size() < 4 || !equalsNoCase(std::string_view(name).substr(name.size() - 4), ".dll"))
            continue;
        // The first package was already added above, so it is skipped to avoid listing it twice.
        // An entry whose type cannot be read counts as not a regular file.
        if (equalsNoCase(name, first) || !entry.is_regular_file(error))
            continue;
        others.push_back(entry.path());
    }
    if (folderError && unreadable)
        unreadable->push_back("Cannot read the folder " + folder.string() + ": " + folderError.message() +
                              ".");
    // Directory order is whatever the file system gives; name order keeps the chooser stable.
    std::sort(others.begin(), others.end());
    for (const auto& path : others)
        add(path);
    return skins;
}

} // namespace tolva
