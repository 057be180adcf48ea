#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tolva::platform {

// Starts program with arguments in workingFolder as a process of its own: a
// session of its own (it outlives the caller), none of the caller's descriptors
// but the standard ones, and nobody waiting for it but a reaper thread. False
// when it could not be started.
bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder);

} // namespace tolva::platform
