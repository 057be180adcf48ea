// tqtool package: look inside a skin or language package.

#include "Commands.h"

#include "skin/ResourceLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Two forms: list takes only the package path, string takes the path and a decimal string number.
constexpr const char* kUsage = "usage: tqtool package list PACKAGE\n"
                               "       tqtool package string PACKAGE N\n";

// Exit status 2 marks a bad command line; 1 marks a package that cannot be opened or lacks the
// string.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Every resource as "<type> <name> <size>"; named types and names print as their text.
int listResources(const tolva::ResourceLibrary& library) {
    for (const auto& entry : library.entries())
        std::printf("%s %s %u\n", entry.type.toString().c_str(), entry.name.toString().c_str(), entry.size);
    return 0;
}

int printString(const tolva::ResourceLibrary& library, const std::string& number) {
    char* end = nullptr;
    // Base 10 only. "12a" stops at 'a' and is rejected. For "", end stays at the start, so *end is
    // '\0' and id is 0; only the empty() test rejects it.
    long id = std::strtol(number.c_str(), &end, 10);
    // The id must fit 0..0xFFFF before it is narrowed to unsigned for the lookup.
    if (number.empty() || *end != '\0' || id < 0 || id > 0xFFFF) {
        std::fprintf(stderr, "tqtool package string: \"%s\" is not a string number\n", number.c_str());
        return 2;
    }
    auto text = library.string(static_cast<unsigned>(id));
    if (!text) {
        std::fprintf(stderr, "tqtool package string: the package has no string %ld\n", id);
        return 1;
    }
    std::printf("%s\n", text->c_str());
    return 0;
}

} // namespace

int packageCommand(std::span<const std::string> args) {
    if (args.size() < 2)
        return usage();
    const std::string& command = args[0];
    // Each form needs an exact argument count, so "list P extra" or "string P" falls to the usage
    // text.
    if (!(command == "list" && args.size() == 2) && !(command == "string" && args.size() == 3))
        return usage();
    auto library = tolva::ResourceLibrary::openFile(args[1]);
    if (!library) {
        std::fprintf(stderr, "tqtool package: %s\n", library.error().c_str());
        return 1;
    }
    return command == "list" ? listResources(library.value()) : printString(library.value(), args[2]);
}
