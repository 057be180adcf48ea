#pragma once

#include "platform/Shell.h"

namespace tolva::platform {

// The Shell of a Linux desktop: programs started with posix_spawn, addresses
// and mail handed to xdg-open and xdg-email, GTK's file chooser, and the
// favourites folder $XDG_DATA_HOME/tolva/Favorites.
class DesktopShell : public Shell {
public:
    Status start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& workingFolder) override;
    Status openAddress(const std::string& address) override;
    Status composeMail(const std::string& mailto) override;
    std::optional<std::filesystem::path> chooseFileToOpen(Window& owner, const std::string& filter) override;
    std::optional<std::filesystem::path> chooseFile(Window& owner, const FileChoice& choice) override;
    std::filesystem::path favouritesFolder() override;
};

} // namespace tolva::platform
