/*
 * Starts a program in a new session through posix_spawn with POSIX_SPAWN_SETSID, in the given
 * working folder, and reports only whether the spawn itself succeeded. A detached thread waits for
 * the child so that it leaves no zombie.
 */
#include "platform/linux/DetachedProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tolva::platform {

bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // argv points into the strings held by texts, so texts must stay unchanged until posix_spawn
    // has run.
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Unlike DesktopShell::start, a bare program name is not looked up on the PATH here.
    int failed = posix_spawn(&pid, texts.front().c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return false;
    // Nobody else waits for it; reaped here it leaves no zombie behind while the caller runs.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace tolva::platform
