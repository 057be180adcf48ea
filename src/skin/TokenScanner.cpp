/*
 * Splits layout text into tokens and converts them. token() cuts at the next delimiter, integer()
 * converts that token with parseInteger, which saturates rather than overflowing, and
 * startsWithNoCase compares with ASCII-only case folding.
 */
#include "skin/TokenScanner.h"

#include <climits>
#include <cstdint>

namespace tolva {

std::string_view TokenScanner::token() {
    size_t start = m_position;
    size_t end = start;
    while (end < m_text.size() && !isDelimiter(m_text[end]))
        ++end;
    // Exactly one delimiter is stepped over, so "a,,b" yields "a", "", "b"; at the end the
    // position stays put and further tokens are empty.
    m_position = end < m_text.size() ? end + 1 : end;
    return m_text.substr(start, end - start);
}

int TokenScanner::integer() {
    return parseInteger(token());
}

int parseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps the 64-bit sum from overflowing and still lets
        // "-2147483648" read as INT_MIN.
        if (value > int64_t{INT_MAX} + 1)
            value = int64_t{INT_MAX} + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        // Only A to Z are folded; other bytes compare as they are, whatever the locale.
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace tolva
