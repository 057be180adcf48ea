#pragma once

#include "support/TempFolder.h"

// Builds real package files for tests with the same tools the build uses for
// the shipped packages: windres compiles a resource script, ld links it into a
// resource-only DLL.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tolva::test {

using testing::TempFolder;

inline std::string fixtureText(const std::string& name) {
    std::ifstream file(std::filesystem::path(TOLVA_SOURCE_DIR) / "tests/skin/fixtures" / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compiles `rcText` in `folder` (where any files it names must already be) into
// folder/<name>.dll; nothing when a tool fails.
inline std::optional<std::filesystem::path> buildPackage(const std::filesystem::path& folder,
                                                         const std::string& name, const std::string& rcText) {
    {
        std::ofstream rc(folder / (name + ".rc"));
        rc << rcText;
    }
    std::string command = "cd '" + folder.string() + "' && x86_64-w64-mingw32-windres --preprocessor=cpp " +
                          name + ".rc -O coff -o " + name + ".o && x86_64-w64-mingw32-ld --dll -e 0 " +
                          "--subsystem windows -o " + name + ".dll " + name + ".o";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    return folder / (name + ".dll");
}

} // namespace tolva::test
