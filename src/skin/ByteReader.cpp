/*
 * Reads a NUL-terminated UTF-16 string at the cursor.
 */
#include "skin/ByteReader.h"

namespace tolva {

std::optional<std::string> ByteReader::utf16z() {
    if (m_failed)
        return std::nullopt;
    size_t start = m_position;
    // Steps in whole two-byte units from the cursor, so a lone trailing byte never ends the
    // string.
    for (size_t at = start; at + 1 < m_bytes.size(); at += 2) {
        if (m_bytes[at] == 0 && m_bytes[at + 1] == 0) {
            m_position = at + 2;
            return utf16leToUtf8(m_bytes.subspan(start, at - start));
        }
    }
    // No terminator: the cursor stays put and every later read fails.
    m_failed = true;
    return std::nullopt;
}

} // namespace tolva
