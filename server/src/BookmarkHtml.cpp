#include "BookmarkHtml.h"

#include "Database.h"
#include "Favourites.h"
#include "Text.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <vector>

namespace tolva::server {

namespace {

struct Entry {
    std::int64_t id;
    bool isCategory;
    std::string name;
    std::string url;
};

void writeLevel(std::string& out, const std::map<std::int64_t, std::vector<Entry>>& children,
                std::int64_t parent, int depth) {
    auto found = children.find(parent);
    if (found == children.end() || depth > kMaxImportDepth)
        return;
    std::string indent(static_cast<std::size_t>(depth + 1) * 4, ' ');
    for (const Entry& entry : found->second) {
        if (entry.isCategory) {
            out += indent + "<DT><H3>" + htmlEscape(entry.name) + "</H3>\n";
            out += indent + "<DL><p>\n";
            writeLevel(out, children, entry.id, depth + 1);
            out += indent + "</DL><p>\n";
        } else {
            out +=
                indent + "<DT><A HREF=\"" + htmlEscape(entry.url) + "\">" + htmlEscape(entry.name) + "</A>\n";
        }
    }
}

std::string decodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        std::size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 8) {
            out.push_back('&');
            continue;
        }
        std::string_view name = text.substr(i + 1, end - i - 1);
        std::string replacement;
        if (name == "amp")
            replacement = "&";
        else if (name == "lt")
            replacement = "<";
        else if (name == "gt")
            replacement = ">";
        else if (name == "quot")
            replacement = "\"";
        else if (name == "apos" || name == "#39")
            replacement = "'";
        else if (name.size() > 1 && name[0] == '#') {
            auto code = parseInteger(name.substr(1));
            if (code && *code >= 32 && *code < 127)
                replacement = std::string(1, static_cast<char>(*code));
        }
        if (replacement.empty()) {
            out.push_back('&');
            continue;
        }
        out += replacement;
        i = end;
    }
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The text between the tag ending at `from` and the closing tag `close`.
std::string_view elementText(std::string_view html, std::size_t from, std::string_view close) {
    std::string upperHtml = upper(html.substr(from, 4096));
    std::size_t end = upperHtml.find(close);
    return html.substr(from, end == std::string::npos ? 0 : end);
}

std::string attribute(std::string_view tag, std::string_view name) {
    std::string upperTag = upper(tag);
    std::size_t at = upperTag.find(std::string(name) + "=");
    if (at == std::string::npos)
        return {};
    std::size_t start = at + name.size() + 1;
    if (start >= tag.size())
        return {};
    char quote = tag[start];
    if (quote == '"' || quote == '\'') {
        std::size_t end = tag.find(quote, start + 1);
        if (end == std::string_view::npos)
            return {};
        return std::string(tag.substr(start + 1, end - start - 1));
    }
    std::size_t end = tag.find_first_of(" \t\r\n>", start);
    return std::string(tag.substr(start, end == std::string_view::npos ? tag.npos : end - start));
}

} // namespace

std::string exportBookmarks(Connection& db, std::string_view uid) {
    std::map<std::int64_t, std::vector<Entry>> children;
    Statement rows = db.prepare("SELECT id, parent, is_category, name, url FROM items"
                                " WHERE owner = ?1 AND flag = 0 ORDER BY is_category DESC, id");
    rows.bind(1, uid);
    while (rows.next())
        children[rows.integer(1)].push_back(
            {rows.integer(0), rows.integer(2) != 0, rows.text(3), rows.text(4)});
    std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                      "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    writeLevel(out, children, 0, 0);
    out += "</DL><p>\n";
    return out;
}

std::optional<int> importBookmarks(Connection& db, std::string_view uid, std::string_view html) {
    Transaction transaction(db);
    if (!transaction.active())
        return std::nullopt;
    std::vector<std::int64_t> levels{0};
    std::int64_t pendingFolder = -1;
    int added = 0;
    std::size_t at = 0;
    while (added < kMaxImportedEntries && (at = html.find('<', at)) != std::string_view::npos) {
        std::size_t close = html.find('>', at);
        if (close == std::string_view::npos)
            break;
        std::string_view tag = html.substr(at + 1, close - at - 1);
        std::string name = upper(tag.substr(0, tag.find_first_of(" \t\r\n")));
        at = close + 1;
        if (name == "DL") {
            std::int64_t level = pendingFolder >= 0 ? pendingFolder : levels.back();
            if (static_cast<int>(levels.size()) <= kMaxImportDepth)
                levels.push_back(level);
            else
                levels.push_back(levels.back());
            pendingFolder = -1;
        } else if (name == "/DL") {
            if (levels.size() > 1)
                levels.pop_back();
        } else if (name == "H3") {
            std::string title = decodeEntities(elementText(html, at, "</H3>"));
            std::int64_t id = insertItem(db, uid, levels.back(), true, title.substr(0, 200), {}, false);
            if (id == 0)
                return std::nullopt;
            pendingFolder = id;
            ++added;
        } else if (name == "A") {
            pendingFolder = -1;
            std::string url = decodeEntities(attribute(tag, "HREF"));
            std::string title = decodeEntities(elementText(html, at, "</A>"));
            if (url.empty() || url.size() > 2000)
                continue;
            if (insertItem(db, uid, levels.back(), false, title.substr(0, 200), url, false) == 0)
                return std::nullopt;
            ++added;
        }
    }
    if (!transaction.commit())
        return std::nullopt;
    return added;
}

} // namespace tolva::server
