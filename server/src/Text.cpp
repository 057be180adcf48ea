/*
 * Small stateless text helpers: letter-case-blind comparison, percent and HTML escaping, cookie
 * lookup, number parsing, and UTF-8 checking and repair. The UTF-8 functions all rest on
 * utf8SequenceLength, which measures one well-formed sequence at the front of a view. isUtf8Text
 * fails where it returns zero. utf8Text and escapedAddress copy each measured sequence and then
 * replace or escape the single byte where it returns zero.
 */
#include "Text.h"

#include <charconv>

namespace tolva::server {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

// Only ASCII a to z change; every other byte, including the bytes of UTF-8 sequences, stays as it
// is.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool isPortalText(std::string_view text) {
    constexpr std::string_view kAllowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.@-";
    for (char c : text) {
        // Case is folded through upper, so 'a' passes as 'A'. Any byte outside the set, such as a
        // blank or a byte of UTF-8, fails the whole text.
        if (kAllowed.find(upper(c)) == std::string_view::npos)
            return false;
    }
    return true;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the '%': "%41" gives 4*16+1 = 65, a single byte,
        // and i skips both digits. A '%' too near the end, or one followed by a non-hex digit, is
        // copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // c is unsigned, so c >> 4 and c & 15 each fall in 0 to 15; a blank, 0x20, becomes
            // "%20".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return out;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty())
        return std::nullopt;
    // from_chars takes no leading '+' or blanks and reports an error for values beyond the int64
    // range. Either case, or any trailing text, gives nullopt.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (upper(text[i]) != upper(prefix[i]))
            return false;
    }
    return true;
}

bool sameUserId(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithNoCase(a, b);
}

std::string userIdKey(std::string_view uid) {
    std::string key(uid);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name) {
    std::size_t at = 0;
    while (at < header.size()) {
        // Skipping blanks and semicolons makes each cookie start at its name. With name "b", the
        // header "ab=1; b=2" yields "2" and never matches inside "ab".
        while (at < header.size() && (header[at] == ' ' || header[at] == ';'))
            ++at;
        std::size_t end = header.find(';', at);
        std::string_view cookie = header.substr(at, end == std::string_view::npos ? header.npos : end - at);
        if (cookie.size() > name.size() && cookie.substr(0, name.size()) == name &&
            cookie[name.size()] == '=')
            return cookie.substr(name.size() + 1);
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return std::nullopt;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when it does not start with one (or starts with NUL).
std::size_t utf8SequenceLength(std::string_view text) {
    auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    unsigned char lead = byte(0);
    // A NUL counts as ill-formed, so isUtf8Text rejects it and utf8Text drops it.
    if (lead == 0)
        return 0;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0x80 to 0xC1 return 0, since a continuation byte cannot start a sequence and 0xC0 and
    // 0xC1 could only begin overlong forms. Leads of 0xF5 and above return 0 as well.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // no overlong forms
        else if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Only the second byte has a narrowed range. After E0 it must lie in A0 to BF, so the overlong
    // E0 80 80 returns 0; later bytes need only be continuation bytes.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

bool isUtf8Text(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string utf8Text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = utf8SequenceLength(text.substr(i));
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // Each bad byte gets its own U+FFFD, so "a\xFFb" becomes a, U+FFFD, b.
        if (text[i] != '\0')
            out += "\xEF\xBF\xBD";
        ++i;
    }
    return out;
}

std::string escapedAddress(std::string_view address) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size();) {
        auto byte = static_cast<unsigned char>(address[i]);
        std::size_t length = utf8SequenceLength(address.substr(i));
        // Control bytes are one-byte sequences, so they are tested apart. A line feed is written
        // as "%0A", and 0xFF, which starts no sequence, as "%FF".
        if (length > 0 && byte >= 0x20 && byte != 0x7F) {
            out.append(address.substr(i, length));
            i += length;
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
        ++i;
    }
    return out;
}

std::string_view utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // Back off continuation bytes: the cut then falls before a sequence's first byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace tolva::server
