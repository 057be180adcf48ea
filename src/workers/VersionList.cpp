#include "workers/VersionList.h"

#include <algorithm>

namespace tolva {
namespace {

// At most nine digits, so 999999999 is the largest version taken. An empty string, a sign or an
// inner blank is refused.
bool isDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDigest(std::string_view text) {
    // Only lowercase hex passes: a digest in capitals is refused, and so is one of 63 or 65
    // digits.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A trailing CR is stripped as well, so a list saved with CRLF endings reads the same as one with
// LF endings.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

} // namespace

Result<VersionList> VersionList::parse(std::string_view text) {
    VersionList list;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // Without a final newline the last line is still read. A text ending in '\n' ends the loop
        // with no extra empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (number <= 2) {
            // An empty version line counts as "0", as a missing one does.
            if (line.empty())
                continue;
            if (!isDigits(line))
                return Error{"line " + std::to_string(number) + " of the version list is no version number"};
            (number == 1 ? list.programVersion : list.updaterVersion) = std::string(line);
            continue;
        }
        if (line.empty())
            continue;
        // Example: "update 77b0...1e" splits at the first blank into "update" and the trimmed
        // rest. A line with no blank gets an empty digest and fails the check below. A name given
        // twice keeps its last digest.
        const size_t space = line.find(' ');
        const std::string_view name = line.substr(0, space);
        const std::string_view digest =
            space == std::string_view::npos ? std::string_view() : trimmed(line.substr(space + 1));
        if (!isDigest(digest))
            return Error{"line " + std::to_string(number) + " of the version list holds no SHA-256 digest"};
        if (name == "riredizuvoro")
            list.programDigest = std::string(digest);
        else if (name == "update")
            list.updaterDigest = std::string(digest);
        // Files of later releases this program does not know are passed over.
    }
    return list;
}

Result<VersionList> VersionList::verified(const SigningKey& key, std::string_view text,
                                          std::string_view signatureFile) {
    auto signature = Signature::parse(signatureFile);
    if (!signature.ok())
        return Error{"the version list's signature is unusable: " + signature.error()};
    if (!Signature::verify(key, text, *signature))
        return Error{"the version list's signature does not match it"};
    return parse(text);
}

std::string VersionList::format(const VersionList& list) {
    std::string text = list.programVersion + "\n" + list.updaterVersion + "\n";
    if (!list.programDigest.empty())
        text += "riredizuvoro " + list.programDigest + "\n";
    if (!list.updaterDigest.empty())
        text += "update " + list.updaterDigest + "\n";
    return text;
}

} // namespace tolva
