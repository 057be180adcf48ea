/*
 * Moves favourites between the portal, files on disk and bookmark-file text. fetchFavouritesTree
 * walks the portal's categories depth-first with an explicit stack, turning each listing into
 * Bookmark entries whose parent is the index of an earlier folder. uploadBookmarks posts the text
 * from writeBookmarkFile to the bookmark servlet and reads back a count. saveBookmarkFile writes
 * through a ".part" file, and loadBookmarkFile caps the size before handing the text to
 * readBookmarkFile. The two network functions poll the shared cancel flag between steps.
 */
#include "portal/BookmarkTransfer.h"

#include "platform/PlainText.h"
#include "portal/FavouritesListing.h"
#include "portal/FavouritesRequests.h"
#include "portal/FetchWhole.h"
#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"
#include "portal/PortalReply.h"
#include "portal/PortalRequest.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>

namespace tolva {

namespace {

// What the portal answers when a category holds nothing.
constexpr std::string_view kNoEntries = "no entries found";

std::string portalUnreachable() {
    return "The portal did not answer.";
}

} // namespace

// Worker thread.
Result<std::vector<Bookmark>> fetchFavouritesTree(PortalClient& client, const std::string& servletPath,
                                                  const std::string& uid, const std::atomic<bool>* cancel) {
    const favourites_request::TreeOwner owner{uid, uid, true};
    std::vector<Bookmark> tree;
    // Categories still to read: (category id, its bookmark index, depth). A category's entries
    // are added when it is read, always after the category itself.
    struct Pending {
        int category;
        int index;
        int depth;
    };
    // The walk starts at category 0, the top level, whose entries get parent -1 and depth 0.
    std::vector<Pending> pending{{0, -1, 0}};
    // A portal that lists a category inside itself must not keep the export going forever.
    std::set<int> seen;
    while (!pending.empty()) {
        if (cancel && cancel->load())
            return Error{"Cancelled."};
        const Pending current = pending.back();
        pending.pop_back();
        // A category already read is skipped, so a cycle or a repeated id costs one request; a
        // second placement of it stays an empty folder.
        if (!seen.insert(current.category).second)
            continue;
        const std::optional<std::string> reply =
            FetchWhole(client, servletPath + "?" + favourites_request::loadCategory(owner, current.category),
                       PortalRequest::kMaxReplySize, cancel);
        // FetchWhole gives nothing both when cancelled and when the network fails; the flag tells
        // the two apart.
        if (!reply)
            return Error{cancel && cancel->load() ? "Cancelled." : portalUnreachable()};
        if (!PortalReply::isOk(*reply)) {
            const std::string why = PortalReply::failureText(*reply, client.strings());
            // An empty category comes back as a failure with this text, compared ignoring case; it
            // means no entries, not an error.
            if (platform::equalsIgnoringCase(why, kNoEntries))
                continue;
            return Error{why};
        }
        const PortalReply parts = PortalReply::locate(*reply);
        std::vector<Pending> below;
        for (const FavouriteRecord& record :
             parseFavouritesListing(std::string_view(*reply).substr(parts.sectionEnd))) {
            if (record.kind == FavouriteRecord::Kind::Buddy)
                continue; // a buddy's tree is theirs to export
            // The cap is 5000 × 20 = 100000 entries, checked before each push, so the tree never
            // grows past it.
            if (tree.size() >= kMaxBookmarks * 20)
                return Error{"The favourites tree is too large to save."};
            const bool category = record.kind == FavouriteRecord::Kind::Category;
            // tree.size() before the push is the folder's own index, which its children take as
            // parent. A category at depth 32 is still added as a folder, but its contents are not
            // read; an id of 0 or less is never queued.
            if (category && record.id > 0 && current.depth < kMaxBookmarkDepth)
                below.push_back({record.id, static_cast<int>(tree.size()), current.depth + 1});
            tree.push_back({current.index, category, record.name, category ? std::string() : record.address});
        }
        // The last pushed is read first: keep the listing's order.
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    return tree;
}

// Worker thread.
Result<int> uploadBookmarks(PortalClient& client, const std::string& uid, int category,
                            const std::vector<Bookmark>& entries, const std::atomic<bool>* cancel) {
    const std::string body = writeBookmarkFile(entries);
    std::unique_ptr<platform::InternetSession> root = OpenInternet(client);
    if (!root)
        return Error{"Connection is not available"};
    const PortalHost host = client.host();
    auto connection = root->connect(host.host, host.port);
    if (!connection)
        return Error{connection.error()};
    // The uid is appended after formValue encoding; a category of 0 or less sends to the top
    // level.
    std::string target = std::string(kBookmarkServletPath) + favourites_request::formValue(uid);
    if (category > 0)
        target += "?cat=" + std::to_string(category);
    auto request = (*connection)->openRequest("POST", target, cancel);
    if (!request)
        return Error{request.error()};
    platform::HttpRequest& exchange = **request;
    if (!exchange.send("Content-Type: text/html; charset=UTF-8\r\n", body))
        return Error{exchange.lastFailure().text.empty() ? portalUnreachable() : exchange.lastFailure().text};
    // Any status but 200 fails, even when the body would parse.
    if (exchange.status() != 200)
        return Error{"HTTP status: " + std::to_string(exchange.status())};
    std::string reply;
    std::array<char, 1024> chunk;
    for (;;) {
        const std::ptrdiff_t got = exchange.read(chunk.data(), chunk.size());
        if (got < 0)
            return Error{exchange.lastFailure().text.empty() ? portalUnreachable()
                                                             : exchange.lastFailure().text};
        if (got == 0)
            break;
        reply.append(chunk.data(), static_cast<std::size_t>(got));
        // The size is checked after each append, so the reply can pass 64 KiB by at most one
        // 1024-byte chunk before it is refused.
        if (reply.size() > 64 * 1024)
            return Error{"The portal's answer is not one it would give."};
    }
    if (!PortalReply::isOk(reply))
        return Error{PortalReply::failureText(reply, client.strings())};
    const std::string_view count = std::string_view(reply).substr(PortalReply::locate(reply).bodyOffset);
    int added = 0;
    std::size_t digits = 0;
    // At most nine digits are read, so the count stays below 10^9 and fits an int; a body "12\n"
    // gives 12.
    while (digits < count.size() && digits < 9 && count[digits] >= '0' && count[digits] <= '9')
        added = added * 10 + (count[digits++] - '0');
    if (digits == 0)
        return Error{"The portal's answer is not one it would give."};
    return added;
}

Status saveBookmarkFile(const std::filesystem::path& file, const std::vector<Bookmark>& entries) {
    const std::string text = writeBookmarkFile(entries);
    const std::filesystem::path partial = file.string() + ".part";
    std::error_code ec;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            std::filesystem::remove(partial, ec);
            return Error{"The file " + file.string() + " could not be written."};
        }
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // If the rename fails, the partial file is removed and the target is left untouched.
        std::filesystem::remove(partial, ec);
        return Error{"The file " + file.string() + " could not be written: " + ec.message()};
    }
    return {};
}

Result<BookmarkFile> loadBookmarkFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return Error{"The file " + file.string() + " could not be read: " + ec.message()};
    // The size is checked before the buffer is allocated, so a file over 32 MiB is never read into
    // memory.
    if (size > kMaxBookmarkFileSize)
        return Error{"The file " + file.string() + " is too large for a bookmark file."};
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return Error{"The file " + file.string() + " could not be read."};
    return readBookmarkFile(text);
}

} // namespace tolva
