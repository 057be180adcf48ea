// tqtool messenger: registers the program the browser's messenger commands start.
//
//   tqtool messenger set NAME PROGRAM   NAME: msn, yahoo, aol or icq; PROGRAM: its absolute path
//   tqtool messenger clear NAME
//   tqtool messenger show               one line per messenger: NAME and its program, or "-"
//
// The program is kept in the registry store of the user who runs tqtool (as an installer
// registers it), under the key that every command of that messenger looks at first or next.

#include "Commands.h"

#include "frames/MessengerLaunch.h"
#include "platform/linux/RegFileRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace tolva;

int fail(const std::string& text) {
    std::fprintf(stderr, "tqtool: %s\n", text.c_str());
    return 1;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The names tqtool knows a messenger by: the tag of its portal page in lower case.
std::vector<std::string> messengerNames() {
    std::vector<std::string> names;
    for (const Messenger& messenger : messengers()) {
        std::string name = lowerCase(messenger.pageTag);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::string nameList() {
    std::string list;
    for (const std::string& name : messengerNames())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The key to register a messenger under: one that each of its commands looks at (the "msg"
// button asks for fewer programs than the menu item of the same messenger).
std::optional<MessengerKey> keyFor(const std::string& name) {
    std::vector<const Messenger*> same;
    for (const Messenger& messenger : messengers()) {
        if (lowerCase(messenger.pageTag) == name)
            same.push_back(&messenger);
    }
    if (same.empty())
        return std::nullopt;
    for (const MessengerKey& key : same.front()->keys) {
        if (key.path.empty())
            continue;
        const bool everyCommand = std::all_of(same.begin(), same.end(), [&key](const Messenger* other) {
            return std::any_of(other->keys.begin(), other->keys.end(), [&key](const MessengerKey& k) {
                return k.root == key.root && k.path == key.path;
            });
        });
        if (everyCommand)
            return key;
    }
    return same.front()->keys.front();
}

std::unique_ptr<platform::RegFileRegistry> openStore(int& status) {
    auto registry = std::make_unique<platform::RegFileRegistry>(platform::RegFileRegistry::defaultPath());
    if (!registry->loadError().empty()) {
        status = fail(registry->loadError());
        return nullptr;
    }
    return registry;
}

int set(std::span<const std::string> args) {
    if (args.size() != 2)
        return fail("usage: tqtool messenger set NAME PROGRAM (names: " + nameList() + ")");
    auto key = keyFor(lowerCase(args[0]));
    if (!key)
        return fail("\"" + args[0] + "\" is no messenger (names: " + nameList() + ")");
    const std::filesystem::path program(args[1]);
    std::error_code ec;
    if (!program.is_absolute())
        return fail("the program must be given with its absolute path, not \"" + args[1] + "\"");
    if (!std::filesystem::is_regular_file(program, ec))
        return fail(args[1] + " is not a program file");
    int status = 0;
    auto registry = openStore(status);
    if (!registry)
        return status;
    Status written = registry->setValue(key->root, key->path, "", platform::RegistryValue::string(args[1]));
    return written.ok() ? 0 : fail(written.error());
}

int clear(std::span<const std::string> args) {
    if (args.size() != 1)
        return fail("usage: tqtool messenger clear NAME (names: " + nameList() + ")");
    auto key = keyFor(lowerCase(args[0]));
    if (!key)
        return fail("\"" + args[0] + "\" is no messenger (names: " + nameList() + ")");
    int status = 0;
    auto registry = openStore(status);
    if (!registry)
        return status;
    if (!registry->openKey(key->root, key->path))
        return 0;
    Status removed = registry->deleteValue(key->root, key->path, "");
    return removed.ok() ? 0 : fail(removed.error());
}

int show(std::span<const std::string> args) {
    if (!args.empty())
        return fail("usage: tqtool messenger show");
    int status = 0;
    auto registry = openStore(status);
    if (!registry)
        return status;
    for (const std::string& name : messengerNames()) {
        auto key = keyFor(name);
        auto program = registry->queryString(key->root, key->path, "");
        std::printf("%s %s\n", name.c_str(), program && !program->empty() ? program->c_str() : "-");
    }
    return 0;
}

struct Subcommand {
    std::string_view name;
    int (*run)(std::span<const std::string>);
};

constexpr Subcommand kSubcommands[] = {{"set", set}, {"clear", clear}, {"show", show}};

} // namespace

int messengerCommand(std::span<const std::string> args) {
    if (!args.empty()) {
        for (const auto& subcommand : kSubcommands) {
            if (args[0] == subcommand.name)
                return subcommand.run(args.subspan(1));
        }
    }
    return fail(args.empty() ? "usage: tqtool messenger set|clear|show ..."
                             : "unknown subcommand \"" + args[0] + "\"");
}
