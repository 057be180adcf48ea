// tqtool: the administrator's tool for an installation's files.

#include "Commands.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct CommandGroup {
    std::string_view name;
    int (*run)(std::span<const std::string> args);
};

constexpr CommandGroup kGroups[] = {
    {"settings", settingsCommand},
    {"skin", skinCommand},
    {"package", packageCommand},
};

void printUsage() {
    std::fputs("usage: tqtool GROUP SUBCOMMAND ARGS...\ngroups:", stderr);
    for (const auto& group : kGroups)
        std::fprintf(stderr, " %.*s", static_cast<int>(group.name.size()), group.name.data());
    std::fputs("\n", stderr);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printUsage();
        return 2;
    }
    for (const auto& group : kGroups) {
        if (args[0] == group.name)
            return group.run(std::span<const std::string>(args).subspan(1));
    }
    std::fprintf(stderr, "tqtool: unknown command group \"%s\"\n", args[0].c_str());
    printUsage();
    return 2;
}
