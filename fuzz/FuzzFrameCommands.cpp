// The main frame's readers of outside texts: a skin package's menu link
// strings ("URL[,target]"), the file names a page's download links carry, and
// the texts the search and send-page commands encode into addresses.

#include "FuzzCheck.h"

#include "frames/FrameCommands.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool onlyUnreservedAndEscapes(std::string_view encoded) {
    for (char c : encoded) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const tolva::SkinMenuLink link = tolva::parseSkinMenuLink(text);
    FUZZ_CHECK(link.url.size() <= text.size());
    FUZZ_CHECK(text.find(link.url) != std::string_view::npos);

    const std::string encoded = tolva::percentEncode(text);
    FUZZ_CHECK(onlyUnreservedAndEscapes(encoded));
    FUZZ_CHECK(encoded.size() >= text.size() && encoded.size() <= 3 * text.size());

    const std::string file = tolva::downloadFileName(text);
    FUZZ_CHECK(file.empty() || (file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
                                file != "." && file != ".."));

    // The addresses a command builds keep the user's text inside their own part.
    const std::string mail = tolva::sendPageAddress(text, text);
    FUZZ_CHECK(mail.find('#') == std::string::npos && mail.find('\n') == std::string::npos);
    if (auto search = tolva::searchAddress(text, "", "http://portal"))
        FUZZ_CHECK(
            search->find('&', std::string_view("http://portal/servlet/search0?t=yes&p=1&c=eng&q=").size()) ==
            std::string::npos);
    FUZZ_CHECK(tolva::shortcutFileName(text).find('/') == std::string::npos);
    return 0;
}
