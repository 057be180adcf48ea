/*
 * Reads a Netscape-style bookmark HTML file into a flat list of folder and link entries, and
 * writes such a list back out in that format. BookmarkReader::read splits the text into runs of
 * text and tags. readTag parses a tag's name and its first HREF. handle decides when the current
 * folder title or link ends and tracks the stack of open lists. addText collects the element's raw
 * text up to a cap, and finishElement turns that text into an entry with a decoded name and an
 * escaped address. writeBookmarkFile groups the entries by parent index, and writeLevel emits the
 * nested lists recursively with every name and address HTML-escaped.
 */
#include "BookmarkHtml.h"

#include "Text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tolva::server {

namespace {

// Names are cut to this many bytes after decoding, at a boundary chosen by utf8Prefix.
constexpr std::size_t kMaxName = 200;
// A link whose escaped address is empty or longer than this many bytes is dropped rather than
// shortened.
constexpr std::size_t kMaxUrl = 2000;
// An element's text is kept up to this many bytes before its entities are
// decoded; an entity is at most ten bytes long.
constexpr std::size_t kMaxRawText = kMaxName * 10;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameCharacter(char c) {
    return isLetter(c) || (c >= '0' && c <= '9');
}

// A case-insensitive whole-word match: the lengths must be equal, so "href" matches "HREF" but
// "HREFX" does not.
bool isNamed(std::string_view text, std::string_view name) {
    return text.size() == name.size() && startsWithNoCase(text, name);
}

// Picks one to four bytes by the code's range; for example 0xE9 is below 0x800, so it becomes
// 0xC0|(0xE9>>6) = 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9.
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

// "&#233;", "&#xE9;": a character that is text (no controls, no surrogates).
std::optional<std::uint32_t> numericEntity(std::string_view digits) {
    int base = 10;
    if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    // Seven digits cover both 1114111 in decimal and 10FFFF in hex, and at most 9999999 fits the
    // 32-bit accumulator, so it cannot overflow before the range check.
    if (digits.empty() || digits.size() > 7)
        return std::nullopt;
    std::uint32_t code = 0;
    for (char c : digits) {
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        if (value < 0)
            return std::nullopt;
        code = code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(value);
    }
    // Refuses C0 controls (which includes tab and newline), DEL, UTF-16 surrogate halves and
    // values beyond the Unicode range; such entities stay as written.
    if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return std::nullopt;
    return code;
}

// Decodes the entities bookmark files use; anything else stays as written.
// An entity ends within ten bytes of its "&", so the scan stays linear.
std::string decodeEntities(std::string_view text) {
    struct Named {
        std::string_view name;
        std::uint32_t code;
    };
    // A nbsp decodes to a real U+00A0, which displayText does not count as a blank, so it survives
    // the collapsing of runs of blanks.
    constexpr std::array<Named, 6> kNamed = {
        Named{"amp", '&'},  Named{"lt", '<'},    Named{"gt", '>'},
        Named{"quot", '"'}, Named{"apos", '\''}, Named{"nbsp", 0xA0},
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        // Looks for the ';' only in the ten bytes after '&', and end is measured from i + 1; for
        // "&amp;x" the window is "amp;x", so end is 3 and name is "amp".
        std::size_t end = text.substr(i + 1, 10).find(';');
        std::optional<std::uint32_t> code;
        if (end != std::string_view::npos) {
            std::string_view name = text.substr(i + 1, end);
            if (!name.empty() && name[0] == '#') {
                code = numericEntity(name.substr(1));
            } else {
                for (const Named& entity : kNamed) {
                    if (name == entity.name)
                        code = entity.code;
                }
            }
        }
        // For an unknown or unterminated entity, only the '&' is written; the loop then continues
        // at the next byte, so the rest of the entity is copied as plain text.
        if (!code) {
            out.push_back('&');
            continue;
        }
        appendUtf8(out, *code);
        // This moves i onto the ';', and the loop's ++i then steps past it; for "&amp;", i
        // advances by 4 and then by 1.
        i += end + 1;
    }
    return out;
}

// Text as a browser shows it: entities decoded, runs of blanks made one, no
// blanks at either end, and only well-formed UTF-8.
std::string displayText(std::string_view raw) {
    // Entities are decoded before utf8Text runs, so bytes produced by decoding are checked the
    // same way as literal ones.
    std::string decoded = utf8Text(decodeEntities(raw));
    std::string out;
    // A blank becomes one space only when the output is non-empty and does not already end in a
    // space, so " a \n b " becomes "a b" once the trailing space is popped.
    for (char c : decoded) {
        if (isBlank(c)) {
            if (!out.empty() && out.back() != ' ')
                out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The parsed parts of one tag that handle needs; attributes other than the first HREF are skipped.
struct Tag {
    std::string_view name; // empty for a declaration or comment
    bool closing = false;
    // The raw value, with entities still encoded; hasHref tells an empty HREF="" apart from no
    // HREF at all.
    std::string_view href;
    bool hasHref = false;
};

// One pass over the file: each byte is looked at a bounded number of times.
class BookmarkReader {
public:
    explicit BookmarkReader(std::string_view html) : m_html(html) {}

    // The loop ends once kMaxImportedEntries entries exist, at the end of the input, or at a tag
    // cut off by the end of the file; finishElement then saves any folder title or link still
    // open.
    BookmarkFile read() {
        while (m_at < m_html.size() && static_cast<int>(m_file.entries.size()) < kMaxImportedEntries) {
            std::size_t open = m_html.find('<', m_at);
            // With no further '<', the whole rest of the input is passed as text.
            addText(m_html.substr(m_at, open == std::string_view::npos ? m_html.npos : open - m_at));
            if (open == std::string_view::npos)
                break;
            m_at = open;
            Tag tag;
            if (!readTag(tag)) {
                // A "<" that begins no tag is text.
                addText("<");
                m_at = open + 1;
                continue;
            }
            // Every tag counts here, comments and declarations included; going over the limit
            // discards all entries read so far and returns only the problem text.
            if (++m_tags > kMaxBookmarkTags) {
                m_file.entries.clear();
                m_file.problem =
                    "The bookmark file has more than " + std::to_string(kMaxBookmarkTags) + " tags";
                return std::move(m_file);
            }
            // A tag cut off by the end of the file is not handled, so the element it would have
            // ended is instead finished after the loop.
            if (m_unterminated)
                break;
            handle(tag);
        }
        finishElement();
        return std::move(m_file);
    }

private:
    // Which element's text addText is collecting; None means the text between tags is ignored.
    enum class Element { None, Folder, Link };

    // Reads the tag at m_at ("<" ...) and moves past it; false when the "<"
    // begins no tag. A tag cut off by the end of the file sets m_unterminated.
    bool readTag(Tag& tag) {
        // A "<!--" comment runs to "-->", and any other "<!" or "<?" runs to the next '>'; both
        // return a Tag with an empty name, which handle ignores.
        std::size_t i = m_at + 1;
        if (i < m_html.size() && (m_html[i] == '!' || m_html[i] == '?')) {
            std::string_view end = m_html.substr(i, 3) == "!--" ? "-->" : ">";
            std::size_t found = m_html.find(end, i);
            m_unterminated = found == std::string_view::npos;
            m_at = m_unterminated ? m_html.size() : found + end.size();
            return true;
        }
        if (i < m_html.size() && m_html[i] == '/') {
            tag.closing = true;
            ++i;
        }
        // After an optional '/', a tag name must start with a letter, so text such as "a < b" or
        // "<3" is not read as a tag.
        if (i >= m_html.size() || !isLetter(m_html[i]))
            return false;
        std::size_t nameStart = i;
        while (i < m_html.size() && isNameCharacter(m_html[i]))
            ++i;
        tag.name = m_html.substr(nameStart, i - nameStart);
        // Reads attributes until '>' or the end of the input; a stray '/' or '=' is skipped so
        // that it cannot stop the scan.
        for (;;) {
            while (i < m_html.size() && isBlank(m_html[i]))
                ++i;
            if (i >= m_html.size()) {
                m_unterminated = true;
                break;
            }
            if (m_html[i] == '>') {
                ++i;
                break;
            }
            if (m_html[i] == '/' || m_html[i] == '=') {
                ++i;
                continue;
            }
            std::size_t attributeStart = i;
            while (i < m_html.size() && !isBlank(m_html[i]) && m_html[i] != '=' && m_html[i] != '>')
                ++i;
            std::string_view attribute = m_html.substr(attributeStart, i - attributeStart);
            while (i < m_html.size() && isBlank(m_html[i]))
                ++i;
            std::string_view value;
            if (i < m_html.size() && m_html[i] == '=') {
                ++i;
                while (i < m_html.size() && isBlank(m_html[i]))
                    ++i;
                // A quoted value runs to the matching quote and may contain '>' or blanks; an
                // unclosed quote takes the rest of the file as the value.
                if (i < m_html.size() && (m_html[i] == '"' || m_html[i] == '\'')) {
                    std::size_t close = m_html.find(m_html[i], i + 1);
                    std::size_t end = close == std::string_view::npos ? m_html.size() : close;
                    value = m_html.substr(i + 1, end - i - 1);
                    i = close == std::string_view::npos ? m_html.size() : close + 1;
                } else {
                    std::size_t valueStart = i;
                    while (i < m_html.size() && !isBlank(m_html[i]) && m_html[i] != '>')
                        ++i;
                    value = m_html.substr(valueStart, i - valueStart);
                }
            }
            // Only the first HREF is kept; later HREF attributes on the same tag are parsed and
            // then ignored.
            if (!tag.hasHref && isNamed(attribute, "HREF")) {
                tag.href = value;
                tag.hasHref = true;
            }
        }
        m_at = i;
        return true;
    }

    // Other tags, such as P, only end the current element when they are listed in the check below.
    void handle(const Tag& tag) {
        if (tag.name.empty())
            return;
        bool folderTitle = isNamed(tag.name, "H3");
        bool link = isNamed(tag.name, "A");
        bool list = isNamed(tag.name, "DL");
        // The element being read ends at its own end tag, or where a tag
        // comes that cannot stand inside it.
        bool ends = tag.closing
                        ? list || (folderTitle && m_element == Element::Folder) ||
                              (link && m_element == Element::Link)
                        : folderTitle || link || list || isNamed(tag.name, "DT") || isNamed(tag.name, "DD");
        // Any opening H3, A, DL, DT or DD ends the current element, but a closing H3 or A ends
        // only an element of its own kind; in "<A>x</H3>y</A>" the link's name is "xy".
        if (ends)
            finishElement();
        if (tag.closing) {
            // The top level is never popped, so an extra "</DL>" cannot empty m_levels, and
            // m_levels.back() stays valid.
            if (list && m_levels.size() > 1)
                m_levels.pop_back();
            return;
        }
        if (list) {
            // A list right after a folder's title holds that folder's entries.
            int folder = m_pendingFolder >= 0 ? m_pendingFolder : m_levels.back();
            // Once more than kMaxImportDepth lists are open, a new list repeats the current
            // parent, so deeper entries land in the deepest allowed folder.
            m_levels.push_back(static_cast<int>(m_levels.size()) <= kMaxImportDepth ? folder
                                                                                    : m_levels.back());
            m_pendingFolder = -1;
        } else if (folderTitle) {
            m_element = Element::Folder;
        } else if (link) {
            // A link clears the pending folder, so a list that follows a link is not given to the
            // folder read before it.
            m_pendingFolder = -1;
            m_element = Element::Link;
            m_href = tag.href;
        }
    }

    // Text is kept only while a folder title or link is open, and only up to kMaxRawText bytes in
    // total.
    void addText(std::string_view text) {
        if (m_element == Element::None || m_text.size() >= kMaxRawText)
            return;
        m_text.append(text.substr(0, kMaxRawText - m_text.size()));
    }

    // This is also called when no element is open; the collected text is then just cleared and
    // nothing is added.
    void finishElement() {
        Element element = m_element;
        m_element = Element::None;
        std::string name = displayText(m_text);
        m_text.clear();
        // The name is cut after decoding and collapsing blanks, so the limit applies to the bytes
        // as they are shown.
        name.resize(utf8Prefix(name, kMaxName).size());
        // A folder's index becomes the pending folder, so the next list opened takes it as its
        // parent. A folder with an empty name is still kept.
        if (element == Element::Folder) {
            m_pendingFolder = static_cast<int>(m_file.entries.size());
            m_file.entries.push_back({m_levels.back(), true, std::move(name), {}});
        } else if (element == Element::Link) {
            // Longer than any address the portal keeps, even with every byte an entity.
            if (m_href.size() > kMaxUrl * 10)
                return;
            // The href is decoded, trimmed and escaped; an empty result is dropped, so "<A>x</A>"
            // and "<A HREF=' '>" add nothing.
            std::string url = escapedAddress(trimmedBlanks(decodeEntities(m_href)));
            if (!url.empty() && url.size() <= kMaxUrl)
                m_file.entries.push_back({m_levels.back(), false, std::move(name), std::move(url)});
        }
    }

    std::string_view m_html;
    std::size_t m_at = 0;
    int m_tags = 0;
    bool m_unterminated = false;
    // The folder (an entry index, -1 for the top level) of each open list.
    std::vector<int> m_levels{-1};
    // The folder whose title was read last: a list that follows it holds its entries.
    int m_pendingFolder = -1;
    Element m_element = Element::None;
    std::string m_text;
    std::string_view m_href;
    BookmarkFile m_file;
};

// Writes the children of one level; level 0 is the top, and the children of entry i are at i + 1.
// Output stops below kMaxImportDepth.
void writeLevel(std::string& out, const std::vector<TreeEntry>& entries,
                const std::vector<std::vector<std::size_t>>& children, std::size_t level, int depth) {
    if (depth > kMaxImportDepth)
        return;
    std::string indent(static_cast<std::size_t>(depth + 1) * 4, ' ');
    for (std::size_t index : children[level]) {
        const TreeEntry& entry = entries[index];
        if (entry.isCategory) {
            out += indent + "<DT><H3>" + htmlEscape(entry.name) + "</H3>\n";
            out += indent + "<DL><p>\n";
            // Recursion follows only parents that come earlier than their children, so each call
            // descends to a later index and the recursion ends.
            writeLevel(out, entries, children, index + 1, depth + 1);
            out += indent + "</DL><p>\n";
        } else {
            out +=
                indent + "<DT><A HREF=\"" + htmlEscape(entry.url) + "\">" + htmlEscape(entry.name) + "</A>\n";
        }
    }
}

} // namespace

BookmarkFile parseBookmarkFile(std::string_view html) {
    return BookmarkReader(html).read();
}

std::string writeBookmarkFile(const std::vector<TreeEntry>& entries) {
    // children[0] is the top level, children[i + 1] what entry i holds.
    std::vector<std::vector<std::size_t>> children(entries.size() + 1);
    // An entry whose parent is below -1, or is not an earlier entry, goes into no list and is left
    // out of the output.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int parent = entries[i].parent;
        // A parent is an earlier entry; anything else would loop or point nowhere.
        if (parent >= -1 && parent < static_cast<int>(i))
            children[static_cast<std::size_t>(parent + 1)].push_back(i);
    }
    // The fixed header declares UTF-8 and opens the outer list, which is closed after the top
    // level has been written.
    std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                      "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    writeLevel(out, entries, children, 0, 0);
    out += "</DL><p>\n";
    return out;
}

} // namespace tolva::server
