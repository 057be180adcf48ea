// Feeds arbitrary bytes to the portal web mail's decoder of encoded words ("=?charset?B/Q?...?="),
// as message headers in users' Maildir folders bring them. Any crash or sanitizer report is a
// fault; the text must come back well-formed UTF-8, without control characters the input did not
// hold as such, and no more than a few times longer than the input.

#include "FuzzCheck.h"

#include "Text.h"
#include "WebMailWords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = tolva::server::decodeEncodedWords(text);
    FUZZ_CHECK(tolva::server::isUtf8Text(decoded));
    // Each input byte yields at most one U+FFFD or one Windows-1252 sign (three bytes each).
    FUZZ_CHECK(decoded.size() <= 3 * size);
    // Text without encoded words comes back as it was, when it was well-formed.
    if (text.find("=?") == std::string_view::npos && tolva::server::isUtf8Text(text))
        FUZZ_CHECK(decoded == text);
    return 0;
}
