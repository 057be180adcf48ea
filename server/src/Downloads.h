#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

// The download area below "/ravevivi_downloads/": per distribution the
// configuration "ser/<code>.txt", and in "z1000/" the version list
// "download.ver", "skin/" and "lang/" with each package compressed (.dl_) and
// its version (.ver), and the compressed programs (.ex_) with the detached
// signatures of their expanded files (.sig) that the program requires.
//
// Files are looked up in each root in turn: the data folder's own downloads/
// first (so a test or an administrator can offer other files), then the area
// the build assembled beside the executable. A distribution configuration
// that no root holds is generated for the address the server listens on.
class Downloads {
public:
    Downloads(std::vector<std::filesystem::path> roots, std::string baseAddress);

    struct File {
        std::string content;
        std::string contentType;
    };
    // `relative` is the request path after "/ravevivi_downloads/".
    std::optional<File> find(std::string_view relative) const;

    // The package file names ("default_en.dll") offered in "z1000/skin/" or "z1000/lang/".
    std::vector<std::string> packages(std::string_view folder) const;

    // The configuration of a known distribution code, pointing at this server.
    std::optional<std::string> distributionConfig(std::string_view code) const;

private:
    std::vector<std::filesystem::path> m_roots;
    std::string m_baseAddress;
};

} // namespace tolva::server
