#include "Commands.h"

#include <cstdio>

int settingsCommand(std::span<const std::string> args) {
    (void)args;
    std::fputs("tqtool settings: not built yet\n", stderr);
    return 1;
}
