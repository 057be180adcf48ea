#include "platform/linux/RegFileRegistry.h"

#include "platform/PrivateFile.h"
#include "platform/linux/UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tolva::platform {
namespace {

// A store larger than this is not a registry file of ours.
constexpr std::uintmax_t kMaxStoreSize = 64 * 1024 * 1024;

} // namespace

RegFileRegistry::RegFileRegistry(std::filesystem::path path) : m_path(std::move(path)) {
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec))
        return;
    auto size = std::filesystem::file_size(m_path, ec);
    Status status;
    if (ec) {
        status = Error{ec.message()};
    } else if (size > kMaxStoreSize) {
        status = Error{"the file is too large to be a registry store"};
    } else {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in && !in.eof())
            status = Error{"the file cannot be read"};
        else
            status = loadRegText(text.str());
    }
    if (status.ok())
        return;
    std::filesystem::path aside = m_path.string() + ".corrupt";
    std::filesystem::rename(m_path, aside, ec);
    m_loadError = "The registry store " + m_path.string() + " is damaged (" + status.error() +
                  "); it was moved to " + aside.string() + " and the program starts with an empty one.";
    std::fprintf(stderr, "%s\n", m_loadError.c_str());
}

std::filesystem::path RegFileRegistry::defaultPath() {
    return userFolder("XDG_CONFIG_HOME", ".config") / "registry.reg";
}

Status RegFileRegistry::changed() {
    // Serialise whole saves so two threads' changes cannot interleave their files.
    std::lock_guard lock(m_saveMutex);
    // The store can hold proxy and portal credentials: its folder is the user's alone.
    std::error_code ec;
    if (!m_path.parent_path().empty() && !std::filesystem::is_directory(m_path.parent_path(), ec)) {
        if (Status made = makePrivateFolder(m_path.parent_path()); !made.ok())
            return Error{"Cannot write the registry store " + m_path.string() + ": " + made.error()};
    }
    return replaceFile(m_path, toRegText(), "the registry store");
}

} // namespace tolva::platform
