// The address utilities on texts typed by the user, found in pages and in
// the portal's replies. The first line of an input is the second argument of
// the two-argument functions (a marker, a folder name); the rest is the text.

#include "FuzzCheck.h"

#include "frames/UrlUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool isPartOf(std::string_view part, std::string_view whole) {
    return whole.find(part) != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view second = input.substr(0, newline);
    const std::string_view text = newline == std::string_view::npos ? input : input.substr(newline + 1);

    FUZZ_CHECK(isPartOf(tolva::normaliseAddress(text), text));
    const auto [host, path] = tolva::splitHostPath(text);
    FUZZ_CHECK(isPartOf(host, text) && isPartOf(path, text) && host.size() + path.size() <= text.size());
    const std::string after = tolva::textAfterMarker(text, second);
    FUZZ_CHECK(isPartOf(after, text) && after.find('\n') == std::string::npos);
    FUZZ_CHECK(tolva::withScheme(text).find("://") != std::string::npos);
    const std::string trimmed = tolva::trimSpaces(text);
    FUZZ_CHECK(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
    FUZZ_CHECK(tolva::startsWithIgnoringCase(text, text.substr(0, second.size())));

    // The predicates only need to give an answer.
    (void)tolva::isStorableAddress(text);
    (void)tolva::isPictureFile(text);
    (void)tolva::isShortcutFile(text);
    (void)tolva::startsWithHttp(text);
    (void)tolva::isLocalAddress(text);
    (void)tolva::isCachedPageFile(text, second);
    return 0;
}
