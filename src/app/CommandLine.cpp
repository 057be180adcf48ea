#include "app/CommandLine.h"

#include <filesystem>

namespace tolva {
namespace {

// A document named relative to the folder the program was started in: the
// program changes to its installation folder soon after, so the name becomes
// absolute while it still means the user's file.
std::string documentPath(std::string_view argument) {
    std::error_code ec;
    const std::filesystem::path path{std::string(argument)};
    if (argument.empty() || argument.find("://") != std::string_view::npos || path.is_absolute() ||
        !std::filesystem::exists(path, ec))
        return std::string(argument);
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? std::string(argument) : absolute.lexically_normal().string();
}

bool startsWithSwitch(std::string_view text, char letter) {
    return text.size() >= 3 && text[0] == '-' && (text[1] | 0x20) == letter && text[2] == ' ';
}

} // namespace

CommandLine parseCommandLine(std::string_view text) {
    CommandLine line;
    if (startsWithSwitch(text, 'd')) {
        line.startArgument = documentPath(text.substr(3));
        line.shellDocument = true;
        line.launchMode = LaunchMode::Secondary;
        line.services = false;
        return line;
    }
    line.startArgument = text;
    if (text == "-r" || text == "-h" || text == "-a") {
        line.launchMode = LaunchMode::Maintenance;
        line.services = false;
    } else if (startsWithSwitch(text, 'u')) {
        line.launchMode = LaunchMode::Secondary;
        line.services = false;
        line.startArgument = text.substr(3);
    }
    return line;
}

std::string joinArguments(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace tolva
