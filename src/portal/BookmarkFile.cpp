#include "portal/BookmarkFile.h"

#include "platform/PlainText.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace tolva {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The character an entity ("amp", "#233", "#xE9") stands for; nothing for one that is unknown
// or names a control character or a surrogate.
std::optional<std::uint32_t> entityCode(std::string_view name) {
    struct Named {
        std::string_view name;
        std::uint32_t code;
    };
    static constexpr std::array<Named, 6> kNamed = {{
        {"amp", '&'},
        {"lt", '<'},
        {"gt", '>'},
        {"quot", '"'},
        {"apos", '\''},
        {"nbsp", 0xA0},
    }};
    if (name.size() < 2 || name[0] != '#') {
        for (const Named& entity : kNamed)
            if (name == entity.name)
                return entity.code;
        return std::nullopt;
    }
    name.remove_prefix(1);
    const int base = lower(name[0]) == 'x' ? 16 : 10;
    if (base == 16)
        name.remove_prefix(1);
    if (name.empty() || name.size() > 7)
        return std::nullopt;
    std::uint32_t code = 0;
    for (char c : name) {
        int digit = c >= '0' && c <= '9'                               ? c - '0'
                    : base == 16 && lower(c) >= 'a' && lower(c) <= 'f' ? lower(c) - 'a' + 10
                                                                       : -1;
        if (digit < 0)
            return std::nullopt;
        code = code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return std::nullopt;
    return code;
}

// Entities decoded; an "&" that begins none stays as written. An entity ends within ten bytes.
std::string decodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        const std::size_t end = text.substr(i + 1, 10).find(';');
        std::optional<std::uint32_t> code;
        if (end != std::string_view::npos)
            code = entityCode(text.substr(i + 1, end));
        if (!code) {
            out.push_back('&');
            continue;
        }
        appendUtf8(out, *code);
        i += end + 1;
    }
    return out;
}

// Whether the bytes are well-formed UTF-8; anything else (a file saved in another encoding) is
// replaced byte by byte with U+FFFD so that the portal never receives broken text.
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        bool good = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; good && k < length; ++k)
            good = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (good && length > 1) {
            // No overlong forms, surrogates or values past U+10FFFF.
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            if ((length == 2 && c < 0xC2) || (length == 3 && c == 0xE0 && c1 < 0xA0) ||
                (length == 3 && c == 0xED && c1 >= 0xA0) || (length == 4 && c == 0xF0 && c1 < 0x90) ||
                (length == 4 && (c > 0xF4 || (c == 0xF4 && c1 >= 0x90))))
                good = false;
        }
        if (!good) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// An element's text as a browser shows it: tags inside left out, entities decoded, runs of
// blanks made one, no blanks at either end, cut to the longest name kept.
std::string displayText(std::string_view raw) {
    std::string withoutTags;
    bool inTag = false;
    for (char c : raw) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            withoutTags.push_back(c);
    }
    const std::string decoded = validUtf8(decodeEntities(withoutTags));
    std::string out;
    for (char c : decoded) {
        const bool blank = isBlank(c) || static_cast<unsigned char>(c) < 0x20;
        if (blank) {
            if (!out.empty() && out.back() != ' ')
                out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return std::string(platform::utf8Prefix(out, kMaxBookmarkName));
}

// Addresses worth a favourite: web, file and mail addresses. Firefox's "place:" queries,
// bookmarklets ("javascript:") and "data:" pages are not: opened from the portal they would
// run in whatever page is shown.
bool keptAddress(std::string_view address) {
    static constexpr std::array<std::string_view, 5> kSchemes = {"http://", "https://", "ftp://",
                                                                 "file:", "mailto:"};
    for (std::string_view scheme : kSchemes)
        if (address.size() > scheme.size() &&
            platform::equalsIgnoringCase(address.substr(0, scheme.size()), scheme))
            return true;
    return false;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || static_cast<unsigned char>(text.front()) < 0x20))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || static_cast<unsigned char>(text.back()) < 0x20))
        text.remove_suffix(1);
    return std::string(text);
}

struct Tag {
    std::string_view name;
    bool closing = false;
    std::optional<std::string_view> href;
    std::size_t end = 0; // just past the ">"
};

// The tag starting at text[at] == '<'; nothing when the "<" starts no tag (text such as "a < b")
// or the tag has no end.
std::optional<Tag> readTag(std::string_view text, std::size_t at) {
    Tag tag;
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < text.size() &&
           ((lower(text[i]) >= 'a' && lower(text[i]) <= 'z') || (text[i] >= '0' && text[i] <= '9')))
        ++i;
    if (i == nameStart)
        return std::nullopt;
    tag.name = text.substr(nameStart, i - nameStart);
    for (;;) {
        while (i < text.size() && (isBlank(text[i]) || text[i] == '/'))
            ++i;
        if (i >= text.size())
            return std::nullopt;
        if (text[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        const std::size_t attributeStart = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '=' && text[i] != '>')
            ++i;
        const std::string_view attribute = text.substr(attributeStart, i - attributeStart);
        while (i < text.size() && isBlank(text[i]))
            ++i;
        std::string_view value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && isBlank(text[i]))
                ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const std::size_t close = text.find(text[i], i + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                value = text.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < text.size() && !isBlank(text[i]) && text[i] != '>')
                    ++i;
                value = text.substr(valueStart, i - valueStart);
            }
        }
        if (!tag.href && platform::equalsIgnoringCase(attribute, "href"))
            tag.href = value;
    }
}

// Where the text of an element ends: at its end tag, or at the next tag that cannot stand
// inside it (a file whose "</A>" is missing still reads as the browser shows it). The search
// looks only a little way ahead, so that a file of unclosed elements still reads in linear time.
std::size_t elementTextEnd(std::string_view text, std::size_t from, std::string_view endTag) {
    constexpr std::size_t kLookAhead = 16 * 1024;
    const std::string_view ahead = text.substr(from, kLookAhead);
    for (std::size_t at = ahead.find('<'); at != std::string_view::npos; at = ahead.find('<', at + 1)) {
        const std::string_view rest = ahead.substr(at);
        for (std::string_view stop :
             {endTag, std::string_view("<dt"), std::string_view("<dl"), std::string_view("</dl")})
            if (rest.size() >= stop.size() && platform::equalsIgnoringCase(rest.substr(0, stop.size()), stop))
                return from + at;
    }
    return from + ahead.size();
}

} // namespace

Result<BookmarkFile> readBookmarkFile(std::string_view html) {
    BookmarkFile file;
    // The folder of each open list; the top level is -1.
    std::vector<int> levels{-1};
    // The folder whose title came last: the list right after it holds its entries.
    int pendingFolder = -1;
    bool sawList = false;
    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t open = html.find('<', at);
        if (open == std::string_view::npos)
            break;
        if (html.substr(open, 4) == "<!--") {
            const std::size_t close = html.find("-->", open + 4);
            at = close == std::string_view::npos ? html.size() : close + 3;
            continue;
        }
        if (open + 1 < html.size() && (html[open + 1] == '!' || html[open + 1] == '?')) {
            const std::size_t close = html.find('>', open);
            at = close == std::string_view::npos ? html.size() : close + 1;
            continue;
        }
        const std::optional<Tag> tag = readTag(html, open);
        if (!tag) {
            at = open + 1;
            continue;
        }
        at = tag->end;
        if (platform::equalsIgnoringCase(tag->name, "dl")) {
            sawList = true;
            if (tag->closing) {
                if (levels.size() > 1)
                    levels.pop_back();
            } else {
                const int folder = pendingFolder >= 0 ? pendingFolder : levels.back();
                // Deeper lists stay in the deepest allowed folder.
                levels.push_back(static_cast<int>(levels.size()) <= kMaxBookmarkDepth ? folder
                                                                                      : levels.back());
            }
            pendingFolder = -1;
            continue;
        }
        if (tag->closing)
            continue;
        const bool folder = platform::equalsIgnoringCase(tag->name, "h3");
        const bool link = platform::equalsIgnoringCase(tag->name, "a");
        if (!folder && !link)
            continue;
        const std::size_t textEnd = elementTextEnd(html, at, folder ? "</h3" : "</a");
        const std::string name = displayText(html.substr(at, textEnd - at));
        at = textEnd;
        pendingFolder = -1;
        if (folder) {
            if (file.entries.size() >= kMaxBookmarks)
                return Error{"The bookmark file holds more than " + std::to_string(kMaxBookmarks) +
                             " entries."};
            pendingFolder = static_cast<int>(file.entries.size());
            file.entries.push_back({levels.back(), true, name, {}});
            continue;
        }
        // An anchor without an address is a named place in the page, not a bookmark.
        if (!tag->href)
            continue;
        const std::string address = trimmed(validUtf8(decodeEntities(*tag->href)));
        if (!keptAddress(address) || address.size() > kMaxBookmarkAddress ||
            address.find_first_of("\r\n") != std::string::npos) {
            ++file.skipped;
            continue;
        }
        if (file.entries.size() >= kMaxBookmarks)
            return Error{"The bookmark file holds more than " + std::to_string(kMaxBookmarks) + " entries."};
        // A link without a name is shown by its address, cut as names are.
        const std::string shown =
            name.empty() ? std::string(platform::utf8Prefix(address, kMaxBookmarkName)) : name;
        file.entries.push_back({levels.back(), false, shown, address});
    }
    if (!sawList && file.entries.empty())
        return Error{"The file is not a bookmark file."};
    if (linkCount(file.entries) == 0)
        return Error{"The bookmark file holds no links."};
    return file;
}

std::string writeBookmarkFile(const std::vector<Bookmark>& entries) {
    // children[0] is the top level, children[i + 1] what entry i holds. A parent must come
    // earlier and be a folder; anything else would loop or point nowhere, and goes to the top.
    std::vector<std::vector<std::size_t>> children(entries.size() + 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int parent = entries[i].parent;
        const bool valid =
            parent >= 0 && parent < static_cast<int>(i) && entries[static_cast<std::size_t>(parent)].folder;
        children[valid ? static_cast<std::size_t>(parent) + 1 : 0].push_back(i);
    }
    std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                      "<!-- This is an automatically generated file.\n"
                      "     It will be read and overwritten.\n"
                      "     DO NOT EDIT! -->\n"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                      "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    // Depth first without recursion: a hostile tree cannot exhaust the stack.
    struct Open {
        std::size_t level;
        std::size_t next;
    };
    std::vector<Open> stack{{0, 0}};
    while (!stack.empty()) {
        Open& top = stack.back();
        const std::string indent(stack.size() * 4, ' ');
        if (top.next == children[top.level].size()) {
            stack.pop_back();
            if (!stack.empty())
                out += std::string(stack.size() * 4, ' ') + "</DL><p>\n";
            continue;
        }
        const std::size_t index = children[top.level][top.next++];
        const Bookmark& entry = entries[index];
        if (entry.folder) {
            out += indent + "<DT><H3>" + platform::escapeHtml(entry.name) + "</H3>\n" + indent + "<DL><p>\n";
            stack.push_back({index + 1, 0});
        } else {
            out += indent + "<DT><A HREF=\"" + platform::escapeHtml(entry.address) + "\">" +
                   platform::escapeHtml(entry.name) + "</A>\n";
        }
    }
    out += "</DL><p>\n";
    return out;
}

std::size_t linkCount(const std::vector<Bookmark>& entries) {
    std::size_t links = 0;
    for (const Bookmark& entry : entries)
        links += entry.folder ? 0 : 1;
    return links;
}

} // namespace tolva
