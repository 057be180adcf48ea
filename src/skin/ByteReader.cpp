#include "skin/ByteReader.h"

namespace tolva {

namespace {

void appendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::string utf16leToUtf8(std::span<const uint8_t> bytes) {
    constexpr uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() / 2);
    size_t count = bytes.size() / 2;
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    for (size_t i = 0; i < count; ++i) {
        uint32_t first = unit(i);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (i + 1 < count) {
                uint32_t second = unit(i + 1);
                if (second >= 0xDC00 && second <= 0xDFFF) {
                    appendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                    ++i;
                    continue;
                }
            }
            appendUtf8(out, kReplacement);
        } else if (first >= 0xDC00 && first <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, first);
        }
    }
    return out;
}

std::optional<std::string> ByteReader::utf16z() {
    if (m_failed)
        return std::nullopt;
    size_t start = m_position;
    for (size_t at = start; at + 1 < m_bytes.size(); at += 2) {
        if (m_bytes[at] == 0 && m_bytes[at + 1] == 0) {
            m_position = at + 2;
            return utf16leToUtf8(m_bytes.subspan(start, at - start));
        }
    }
    m_failed = true;
    return std::nullopt;
}

} // namespace tolva
