#include "Commands.h"

#include <cstdio>

int skinCommand(std::span<const std::string> args) {
    (void)args;
    std::fputs("tqtool skin: not built yet\n", stderr);
    return 1;
}
