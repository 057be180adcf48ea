#pragma once

#include "ids/LaunchMode.h"

#include <string>
#include <string_view>

namespace tolva {

struct CommandLine {
    LaunchMode launchMode = LaunchMode::Primary;
    // What the first window opens: an address or a document path; empty for the home page.
    std::string startArgument;
    // Started by the shell to open a document ("-d ").
    bool shellDocument = false;
    // Splash and background workers run only for a plain start.
    bool services = true;

    bool operator==(const CommandLine&) const = default;
};

// Reads the text after the program name. "-d " and "-u " are matched in any
// letter case; "-r", "-h" and "-a" only exactly, so "-R" is an ordinary address.
CommandLine parseCommandLine(std::string_view text);

// The command line as one text, from the process's arguments: they are joined
// with single spaces, as the shell hands a single text to the program.
std::string joinArguments(int argc, const char* const* argv);

} // namespace tolva
