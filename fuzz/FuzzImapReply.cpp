// Feeds arbitrary bytes to the mail check's reader of IMAP replies, in pieces of sizes the input
// itself chooses, and every reply that comes out to the parsers behind it: greeting,
// capabilities, the listed mailbox (sent back quoted in a status command) and the recent count.
// Any crash, sanitizer report or leak is a fault; failures and empty results are expected.

#include "workers/ImapCommand.h"
#include "workers/ImapReply.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void parseReply(const tolva::ImapReply& reply) {
    (void)tolva::greetingOf(reply);
    (void)tolva::capabilitiesOf(reply);
    (void)tolva::recentCount(reply);
    (void)reply.saysBye();
    if (auto mailbox = tolva::firstListedMailbox(reply))
        (void)tolva::statusCommand(*mailbox).wire();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first byte: greeting or command reply, and a small cap now and then so that the cap's
    // edges are reached; the second: the size of the pieces the rest arrives in.
    const bool greeting = data[0] & 1;
    const size_t cap = (data[0] & 2) ? 64 : tolva::ImapReplyReader::kMaxReplySize;
    const size_t piece = data[1] + 1u;
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    tolva::ImapReplyReader reader(greeting ? "" : "a003", cap);
    auto state = tolva::ImapReplyReader::State::NeedMore;
    while (!bytes.empty() && state != tolva::ImapReplyReader::State::Failed &&
           state != tolva::ImapReplyReader::State::Complete) {
        std::string_view next = bytes.substr(0, piece);
        bytes.remove_prefix(next.size());
        state = reader.feed(next);
    }
    parseReply(reader.reply());
    // Whatever followed the completion is read as the next reply, as the session would.
    tolva::ImapReplyReader after("a004", cap);
    (void)after.feed(reader.takeLeftover());
    parseReply(after.reply());
    return 0;
}
