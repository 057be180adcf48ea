#pragma once

#include "platform/Result.h"
#include "workers/Signature.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tolva::updater {

// One file the update worker staged, and where it goes.
struct StagedFile {
    std::filesystem::path staged;
    std::filesystem::path target;
    // The program must carry a signature beside it; packages are checked by opening them.
    bool signedProgram = false;
};

// The staged files of an installation folder:
//   dn_1riredizuvoro.tmp (+ .sig)  -> riredizuvoro
//   dn_9<name>.tmp                 -> <name>.dll     (language packages)
//   skin/dn_9<name>.tmp            -> skin/<name>.dll
// The program comes last, so a run cut short never leaves a new program with old packages
// it would not know.
std::vector<StagedFile> findStagedFiles(const std::filesystem::path& installFolder);

// Whether the staged file may be installed: present, whole (a package opens as one), and for
// the program, signed with key.
Status verifyStaged(const StagedFile& file, const SigningKey& key);

// Puts the staged file in its place so that, whenever the process is stopped, the target is
// either the previous file or the new one: the staged file is flushed to disk, the previous
// file is kept as "<target>.old" (a second name for it, made before anything is replaced),
// and the staged file is renamed over the target, which is atomic; the folder is flushed last.
Status installStaged(const StagedFile& file);

// The browser processes running from this installation (their executable is its program).
std::vector<int> browserProcesses(const std::filesystem::path& installFolder);

} // namespace tolva::updater
