// Feeds arbitrary bytes to the portal web mail's reader of message headers, as it reads every
// file of a user's Maildir. Any crash or sanitizer report is a fault; the fields it gives back
// must stay short, well-formed UTF-8 with no line break (they are shown in the inbox list).

#include "FuzzCheck.h"

#include "Text.h"
#include "WebMail.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const tolva::server::MailSummary summary = tolva::server::parseMailHeader(text);
    for (const std::string* field : {&summary.from, &summary.subject, &summary.date}) {
        FUZZ_CHECK(field->size() <= 300);
        FUZZ_CHECK(tolva::server::isUtf8Text(*field));
    }
    (void)tolva::server::mailboxName(text);
    return 0;
}
