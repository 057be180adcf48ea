#pragma once

#include "platform/Result.h"
#include "workers/Signature.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// The download area's version list, "download.ver":
//
//   902021                      line 1: the program's version (missing: "0")
//   100000                      line 2: the updater's version (missing: "0")
//   riredizuvoro 3f2a...c9      then, for each program on offer, its name and the SHA-256
//   update 77b0...1e            of its expanded file (64 hexadecimal digits)
//
// It comes over plain HTTP like the programs, so it is signed like them ("download.ver.sig",
// over its exact bytes): a forged list could otherwise announce any version (an updater
// version no genuine release ever reaches stops all later updater updates) or pair a newer
// version number with an older, genuinely signed program (a downgrade). The digests bind the
// list to the very files of that release.
struct VersionList {
    std::string programVersion = "0";
    std::string updaterVersion = "0";
    std::string programDigest; // empty when the list names none
    std::string updaterDigest;

    static constexpr std::string_view kName = "download.ver";
    static constexpr std::string_view kSignatureName = "download.ver.sig";

    // Reads a list (whose signature was checked); an error for lines it cannot take.
    static Result<VersionList> parse(std::string_view text);
    // Checks the list's signature file content against key, then reads the list.
    static Result<VersionList> verified(const SigningKey& key, std::string_view text,
                                        std::string_view signatureFile);
    // Writes a list with the digests of the files given (empty: none named).
    static std::string format(const VersionList& list);

    bool operator==(const VersionList&) const = default;
};

} // namespace tolva
