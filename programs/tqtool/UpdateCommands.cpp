// tqtool update: offers an update in a portal's download area.
//
//   tqtool update stage PROGRAM VERSION KEY FOLDER
//
// Writes FOLDER/riredizuvoro.ex_ (PROGRAM with its built-in version changed to
// VERSION, compressed with mscompress), FOLDER/riredizuvoro.sig (its Ed25519
// signature made with the PEM private key KEY) and FOLDER/download.ver with
// VERSION as the program's line and the program's digest (the updater's entry is
// kept), signed with KEY as FOLDER/download.ver.sig. FOLDER is the
// download folder the program looks in (".../ravevivi_downloads/z1000").

#include "Commands.h"

#include "platform/PrivateFile.h"
#include "settings/BuiltinStrings.h"
#include "workers/Signature.h"
#include "workers/VersionList.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tolva;

constexpr std::size_t kMaxProgramSize = 256u << 20;

int fail(const std::string& text) {
    std::fprintf(stderr, "tqtool: %s\n", text.c_str());
    return 1;
}

// Replaces the number behind every version marker; the number of places changed.
int stampVersion(std::string& program, std::string_view version) {
    const std::size_t digits = kProgramVersionStamp.size() - kProgramVersionMarker.size();
    int stamped = 0;
    for (std::size_t at = program.find(kProgramVersionMarker); at != std::string::npos;
         at = program.find(kProgramVersionMarker, at + 1)) {
        const std::size_t number = at + kProgramVersionMarker.size();
        if (number + digits > program.size())
            break;
        bool isNumber = true;
        for (std::size_t i = 0; i < digits; ++i)
            isNumber = isNumber && program[number + i] >= '0' && program[number + i] <= '9';
        if (!isNumber)
            continue;
        program.replace(number, digits, version);
        ++stamped;
    }
    return stamped;
}

bool runMscompress(const fs::path& folder, const std::string& name) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string tool = "mscompress";
    std::string file = name;
    char* argv[] = {tool.data(), file.data(), nullptr};
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The version list already on offer, so that the updater's entry is kept; an empty one without.
VersionList currentList(const fs::path& list) {
    auto text = readWholeFile(list, 64 * 1024);
    if (!text.ok())
        return {};
    auto parsed = VersionList::parse(*text);
    return parsed.ok() ? *parsed : VersionList{};
}

int stage(const std::string& programPath, const std::string& version, const std::string& keyPath,
          const fs::path& folder) {
    const std::size_t digits = kProgramVersionStamp.size() - kProgramVersionMarker.size();
    if (version.size() != digits || version.find_first_not_of("0123456789") != std::string::npos)
        return fail("the version must be " + std::to_string(digits) + " digits, as the program's own");
    auto program = readWholeFile(programPath, kMaxProgramSize);
    if (!program.ok())
        return fail(program.error());
    if (stampVersion(*program, version) == 0)
        return fail(programPath + " carries no version marker: it is no Tolva program");
    auto key = readWholeFile(keyPath, 64 * 1024);
    if (!key.ok())
        return fail(key.error());
    auto signature = Signature::sign(*key, *program);
    if (!signature.ok())
        return fail(keyPath + ": " + signature.error());

    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path scratch = folder / ".stage-scratch";
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    const std::string name = "riredizuvoro";
    if (Status written = platform::replaceFile(scratch / name, *program, "the staged program"); !written.ok())
        return fail(written.error());
    if (!runMscompress(scratch, name))
        return fail("mscompress could not compress the program (is it installed?)");
    // The signature goes first: a program on offer without its signature would only be refused.
    Status signatureWritten = platform::replaceFile(folder / (name + ".sig"), *signature, "the signature");
    if (!signatureWritten.ok())
        return fail(signatureWritten.error());
    fs::rename(scratch / (name + "_"), folder / (name + ".ex_"), ec);
    if (ec)
        return fail("cannot write " + (folder / (name + ".ex_")).string() + ": " + ec.message());
    fs::remove_all(scratch, ec);
    // The list names the new program's digest and is signed as a whole: the program takes no
    // version list on another's word.
    const fs::path list = folder / std::string(VersionList::kName);
    VersionList offered = currentList(list);
    offered.programVersion = version;
    offered.programDigest = Signature::sha256Hex(*program);
    const std::string listText = VersionList::format(offered);
    auto listSignature = Signature::sign(*key, listText);
    if (!listSignature.ok())
        return fail(keyPath + ": " + listSignature.error());
    if (Status listed = platform::replaceFile(list, listText, "the version list"); !listed.ok())
        return fail(listed.error());
    if (Status listSigned = platform::replaceFile(folder / std::string(VersionList::kSignatureName),
                                                  *listSignature, "the version list's signature");
        !listSigned.ok())
        return fail(listSigned.error());
    std::printf("staged riredizuvoro %s in %s\n", version.c_str(), folder.c_str());
    return 0;
}

} // namespace

int updateCommand(std::span<const std::string> args) {
    if (args.size() == 5 && args[0] == "stage")
        return stage(args[1], args[2], args[3], args[4]);
    std::fprintf(stderr, "usage: tqtool update stage PROGRAM VERSION KEY FOLDER\n");
    return 2;
}
