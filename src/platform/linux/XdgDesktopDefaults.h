#pragma once

#include "platform/DesktopDefaults.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tolva::platform {

// The freedesktop way: a desktop entry "tolva.desktop" for the program in
// $XDG_DATA_HOME/applications (Exec=PROGRAM -d %u), named the default of each
// type with `xdg-mime default` and the default web browser with `xdg-settings`
// where the desktop supports it; the question goes to
// `xdg-mime query default x-scheme-handler/http`. The answer is kept a few
// seconds, since menus ask it each time they open.
class XdgDesktopDefaults : public DesktopDefaults {
public:
    static constexpr const char* kDesktopFile = "tolva.desktop";
    // The types the entry handles, as its MimeType line lists them.
    static const std::vector<std::string>& handledTypes();

    explicit XdgDesktopDefaults(std::filesystem::path program) : m_program(std::move(program)) {}

    Status makeDefault() override;
    std::optional<bool> isDefault() override;

    // The desktop entry's text for a program file.
    static std::string desktopEntry(const std::filesystem::path& program);
    static std::filesystem::path applicationsFolder();

private:
    std::filesystem::path m_program;
    std::optional<bool> m_known;
    std::chrono::steady_clock::time_point m_askedAt;
};

struct ToolOutput {
    int status = -1; // the exit status; -1 when the tool could not be run or did not end in time
    std::string text;
};
// Runs a tool found on PATH with `arguments`, waiting at most `limit`, and
// returns its standard output.
ToolOutput runTool(const std::string& tool, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));

} // namespace tolva::platform
