#include "app/CommandLine.h"

namespace tolva {
namespace {

bool startsWithSwitch(std::string_view text, char letter) {
    return text.size() >= 3 && text[0] == '-' && (text[1] | 0x20) == letter && text[2] == ' ';
}

} // namespace

CommandLine parseCommandLine(std::string_view text) {
    CommandLine line;
    if (startsWithSwitch(text, 'd')) {
        line.startArgument = text.substr(3);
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
