// tqtool: the administrator's tool for an installation's files.

#include "Commands.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pairs the name given as the first argument with the function that handles the rest of the
// command line.
struct CommandGroup {
    std::string_view name;
    int (*run)(std::span<const std::string> args);
};

// Searched in this order by main, so the first entry with a matching name is the one that runs.
constexpr CommandGroup kGroups[] = {
    {"settings", settingsCommand},
    {"skin", skinCommand},
    {"package", packageCommand},
    {"update", updateCommand},
    // The messenger programs the browser starts.
    {"messenger", messengerCommand},
};

std::string groupNames() {
    std::string names;
    for (const auto& group : kGroups)
        names += (names.empty() ? "" : " ") + std::string(group.name);
    return names;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: tqtool GROUP SUBCOMMAND ARGS... (groups: %s)\n", groupNames().c_str());
        return 2;
    }
    for (const auto& group : kGroups) {
        if (args[0] == group.name)
            return group.run(std::span<const std::string>(args).subspan(1));
    }
    std::fprintf(stderr, "tqtool: unknown command group \"%s\" (groups: %s)\n", args[0].c_str(),
                 groupNames().c_str());
    return 2;
}
