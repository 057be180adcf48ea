/*
 * Turns the portal's line-per-value replies into records. listingLines cuts the text into views,
 * and the two parsers walk those views in fixed-size groups and copy each kept value into a
 * std::string, so the views need the reply text only while parsing runs.
 */
#include "portal/FavouritesListing.h"

#include <algorithm>
#include <charconv>

namespace tolva {

namespace {

// Accepts only a text that from_chars reads whole as a decimal int: "12" passes, while "12a",
// "+5", "" or an out-of-range number fail.
bool parseId(std::string_view text, int& id) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, id);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::vector<std::string_view> listingLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // next is taken before end is clamped, so a last line without "\n" still ends the loop;
        // e.g. "a\r\nb" gives "a" and "b", and "a\n" gives only "a", with no trailing empty line.
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

std::vector<FavouriteRecord> parseFavouritesListing(std::string_view text) {
    const std::vector<std::string_view> lines = listingLines(text);
    std::vector<FavouriteRecord> records;
    std::size_t i = 0;
    // Reads past the end as an empty line, which is what makes a record missing its fourth line a
    // category.
    auto line = [&](std::size_t at) {
        return at < lines.size() ? lines[at] : std::string_view();
    };
    while (i < lines.size() && !lines[i].empty()) {
        FavouriteRecord record;
        if (lines[i].starts_with('$')) {
            // A "$" line with no line after it ends parsing; a bare "$" still uses up its two
            // lines but is dropped for its empty id.
            if (i + 1 >= lines.size())
                break;
            record.kind = FavouriteRecord::Kind::Buddy;
            record.buddyId = std::string(lines[i].substr(1));
            record.name = std::string(lines[i + 1]);
            i += 2;
            if (!record.buddyId.empty())
                records.push_back(std::move(record));
            continue;
        }
        // Three lines at least: id, name and flag (or address).
        if (i + 2 >= lines.size())
            break;
        const bool valid = parseId(lines[i], record.id);
        record.name = std::string(line(i + 1));
        if (line(i + 3).empty()) {
            record.kind = FavouriteRecord::Kind::Category;
            record.flag = line(i + 2) == "Y";
        } else {
            record.kind = FavouriteRecord::Kind::Link;
            record.address = std::string(line(i + 2));
            record.flag = line(i + 3) == "Y";
        }
        // Four lines are used even when the id is bad, so a malformed record is skipped without
        // shifting the records after it.
        i += 4;
        // A link without an address leads nowhere: it is as malformed as a bad id.
        if (valid && !(record.kind == FavouriteRecord::Kind::Link && record.address.empty()))
            records.push_back(std::move(record));
    }
    return records;
}

BuddyLists parseBuddyLists(std::string_view text) {
    const std::vector<std::string_view> lines = listingLines(text);
    BuddyLists lists;
    // A first line shorter than two characters carries no id and is skipped with its partner; a
    // lone last line is ignored.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        std::string_view first = lines[i];
        if (first.size() < 2)
            continue;
        BuddyEntry entry{std::string(first.substr(1)), std::string(lines[i + 1])};
        if (first[0] == '$')
            lists.namedBy.push_back(std::move(entry));
        else if (first[0] == '*')
            lists.own.push_back(std::move(entry));
    }
    return lists;
}

bool sameWithoutCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The four-iterator std::equal returns false for different lengths, and only A-Z are folded,
    // so every other byte must match exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

} // namespace tolva
