#pragma once

#include <cstddef>
#include <string_view>

namespace tolva {

// Reads the comma-separated records of a skin's layout description. A token
// runs from the current position to the next delimiter (or the end); reading it
// steps over that one delimiter, so two delimiters in a row make an empty token.
// Element and bar records also treat a space as a delimiter; rectangle, colour
// and integer-list strings use commas only.
class TokenScanner {
public:
    enum class Delimiters { CommaAndSpace, CommaOnly };

    explicit TokenScanner(std::string_view text, Delimiters delimiters = Delimiters::CommaAndSpace,
                          size_t position = 0)
        : m_text(text), m_delimiters(delimiters),
          m_position(position < text.size() ? position : text.size()) {}

    // True when no token follows (the position is at the end of the text).
    bool atEnd() const { return m_position >= m_text.size(); }
    size_t position() const { return m_position; }
    // The text from the current position to the end.
    std::string_view rest() const { return m_text.substr(m_position); }

    std::string_view token();
    int integer();

    // Continues from the same position with other delimiters.
    TokenScanner withDelimiters(Delimiters delimiters) const {
        return TokenScanner(m_text, delimiters, m_position);
    }

private:
    bool isDelimiter(char c) const {
        return c == ',' || (c == ' ' && m_delimiters == Delimiters::CommaAndSpace);
    }

    std::string_view m_text;
    Delimiters m_delimiters;
    size_t m_position;
};

// The usual decimal conversion: leading white space and one sign allowed, stops
// at the first non-digit, an empty or non-numeric text reads 0. Values beyond
// the range of int are clamped rather than wrapped.
int parseInteger(std::string_view text);

// Case-insensitive (ASCII) comparison of the first prefix.size() characters.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace tolva
