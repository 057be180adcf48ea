#pragma once

#include "platform/MemoryRegistry.h"

#include <filesystem>

namespace tolva::platform {

// The registry of this user, kept as one ".reg" text file. Every change is
// saved at once, atomically (see replaceFile), so a crash leaves either the
// old or the new store, never a half-written one. The store can hold
// credentials: the file and the folder it makes are its owner's alone.
class RegFileRegistry : public MemoryRegistry {
public:
    // Loads the store at path. A file that cannot be read as a store is moved
    // aside (path + ".corrupt") so that nothing in it is lost, and the
    // registry starts empty; loadError() then says what was wrong.
    explicit RegFileRegistry(std::filesystem::path path);

    // $XDG_CONFIG_HOME/tolva/registry.reg, or ~/.config/tolva/registry.reg.
    static std::filesystem::path defaultPath();

    const std::string& loadError() const { return m_loadError; }
    const std::filesystem::path& path() const { return m_path; }

protected:
    Status changed() override;

private:
    std::filesystem::path m_path;
    std::string m_loadError;
    std::mutex m_saveMutex;
};

} // namespace tolva::platform
