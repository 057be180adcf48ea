#pragma once

#include "platform/Result.h"
#include "platform/Window.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolva::platform {

// What a file chooser asks for.
struct FileChoice {
    bool save = false;
    std::string title;
    // The language package's filter text ("Name|*.a;*.b|Name|*.c||").
    std::string filter;
    // The name a save offers.
    std::string suggestedName;
};

// The desktop's ways of starting things the frame's commands reach: other
// programs, the handlers of addresses and mail, the file chooser and the
// user's favourites folder. UI thread only.
class Shell {
public:
    virtual ~Shell() = default;

    // Starts `program` with `arguments` in `workingFolder` and does not wait for it.
    virtual Status start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder) = 0;
    // Opens an address or a folder with the desktop's handler for it.
    virtual Status openAddress(const std::string& address) = 0;
    // Opens a new message in the desktop's mail program; `mailto` is a
    // "mailto:" address (it may be just "mailto:").
    virtual Status composeMail(const std::string& mailto) = 0;
    // Lets the user choose a file to open. `filter` is the language package's
    // filter text ("Name|*.a;*.b|Name|*.c||"). Nothing when cancelled.
    virtual std::optional<std::filesystem::path> chooseFileToOpen(Window& owner,
                                                                  const std::string& filter) = 0;
    // Where the user's own Internet Shortcut files are kept.
    virtual std::filesystem::path favouritesFolder() = 0;
    // Lets the user choose a file to read, or where to write one (asking before an existing
    // file is replaced). Nothing when cancelled.
    virtual std::optional<std::filesystem::path> chooseFile(Window& /*owner*/, const FileChoice& /*choice*/) {
        return std::nullopt;
    }
};

} // namespace tolva::platform
