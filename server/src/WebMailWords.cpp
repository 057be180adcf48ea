#include "WebMailWords.h"

#include "Text.h"

#include <optional>

namespace tolva::server {

namespace {

enum class Charset { Utf8, Latin1 };

constexpr std::size_t kMaxWordLength = 512;

std::optional<Charset> charsetNamed(std::string_view name) {
    // RFC 2231 lets a language follow the charset: "utf-8*en".
    name = name.substr(0, name.find('*'));
    auto is = [name](std::string_view known) {
        return name.size() == known.size() && startsWithNoCase(name, known);
    };
    for (std::string_view utf8 : {"utf-8", "utf8", "us-ascii", "ascii"}) {
        if (is(utf8))
            return Charset::Utf8;
    }
    for (std::string_view latin1 : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "windows-1252",
                                    "cp1252", "cp819", "ibm819"}) {
        if (is(latin1))
            return Charset::Latin1;
    }
    return std::nullopt;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::optional<std::string> base64Decoded(std::string_view text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const int value = base64Value(text[i]);
        if (value < 0)
            return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // Only padding may follow, and a group never leaves a whole 6 bits over.
    for (; i < text.size(); ++i) {
        if (text[i] != '=')
            return std::nullopt;
    }
    if (count >= 6)
        return std::nullopt;
    return out;
}

std::optional<std::string> quotedDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=') {
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// ISO-8859-1 read as browsers read it: as Windows-1252, whose letters and signs sit where
// ISO-8859-1 has control characters no text uses (mailers label either one ISO-8859-1).
// The five places Windows-1252 leaves empty show as spaces.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x20,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x20,   0x017D, 0x20,   0x20,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x20,   0x017E, 0x0178,
};

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte});
    }
    return out;
}

// One encoded word at the start of `text`: its charset, its bytes, and how long it is.
struct EncodedWord {
    Charset charset;
    std::string bytes;
    std::size_t length;
};

std::optional<EncodedWord> encodedWordAt(std::string_view text) {
    if (!text.starts_with("=?"))
        return std::nullopt;
    // A word is at most 75 characters; a far longer one is not looked for, so that a value full
    // of "=?" costs no more than its length in words.
    text = text.substr(0, kMaxWordLength);
    const std::size_t charsetEnd = text.find('?', 2);
    if (charsetEnd == std::string_view::npos || charsetEnd + 2 >= text.size() || text[charsetEnd + 2] != '?')
        return std::nullopt;
    const std::size_t textStart = charsetEnd + 3;
    const std::size_t end = text.find("?=", textStart);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view encoded = text.substr(textStart, end - textStart);
    // An encoded word holds no white space; one that seems to is not one.
    if (encoded.find_first_of(" \t\r\n") != std::string_view::npos)
        return std::nullopt;
    const auto charset = charsetNamed(text.substr(2, charsetEnd - 2));
    if (!charset)
        return std::nullopt;
    const char encoding = text[charsetEnd + 1];
    std::optional<std::string> bytes;
    if (encoding == 'B' || encoding == 'b')
        bytes = base64Decoded(encoded);
    else if (encoding == 'Q' || encoding == 'q')
        bytes = quotedDecoded(encoded);
    if (!bytes)
        return std::nullopt;
    return EncodedWord{*charset, std::move(*bytes), end + 2};
}

} // namespace

std::string decodeEncodedWords(std::string_view value) {
    std::string out;
    // Bytes of adjacent encoded words of one charset, read together.
    std::string pending;
    Charset pendingCharset = Charset::Utf8;
    auto flush = [&] {
        // An encoded line break or other control character would be a header line of its own:
        // it shows as a space.
        for (char& c : pending) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        }
        out += pendingCharset == Charset::Latin1 ? latin1ToUtf8(pending) : pending;
        pending.clear();
    };
    bool afterWord = false;
    std::size_t i = 0;
    while (i < value.size()) {
        if (auto word = encodedWordAt(value.substr(i))) {
            if (!pending.empty() && word->charset != pendingCharset)
                flush();
            pendingCharset = word->charset;
            pending += word->bytes;
            i += word->length;
            afterWord = true;
            continue;
        }
        if (afterWord) {
            // White space between two encoded words is dropped; before plain text it stays.
            std::size_t blank = i;
            while (blank < value.size() && (value[blank] == ' ' || value[blank] == '\t' ||
                                            value[blank] == '\r' || value[blank] == '\n'))
                ++blank;
            if (blank > i && encodedWordAt(value.substr(blank))) {
                i = blank;
                continue;
            }
        }
        flush();
        afterWord = false;
        out += value[i++];
    }
    flush();
    return utf8Text(out);
}

} // namespace tolva::server
