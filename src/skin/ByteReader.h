#pragma once

#include "platform/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tolva {

// A cursor over untrusted little-endian bytes. Every read is checked against the
// end; a read past it returns nothing, and from then on every read returns
// nothing, so a run of reads needs only its last one checked.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, size_t position = 0)
        : m_bytes(bytes), m_position(position <= bytes.size() ? position : bytes.size()) {}

    size_t position() const { return m_position; }
    size_t size() const { return m_bytes.size(); }
    size_t remaining() const { return m_bytes.size() - m_position; }
    bool atEnd() const { return m_position >= m_bytes.size(); }

    bool failed() const { return m_failed; }

    bool seek(size_t position) {
        if (m_failed || position > m_bytes.size())
            return fail();
        m_position = position;
        return true;
    }
    bool skip(size_t count) {
        if (m_failed || count > remaining())
            return fail();
        m_position += count;
        return true;
    }
    // Moves to the next multiple of `alignment` counted from the start of the bytes.
    bool align(size_t alignment) {
        size_t misalignment = m_position % alignment;
        return misalignment == 0 ? !m_failed : skip(alignment - misalignment);
    }

    std::optional<uint8_t> u8() {
        if (!canRead(1))
            return std::nullopt;
        return m_bytes[m_position++];
    }
    std::optional<uint16_t> u16() {
        if (!canRead(2))
            return std::nullopt;
        uint16_t value = static_cast<uint16_t>(m_bytes[m_position] | (m_bytes[m_position + 1] << 8));
        m_position += 2;
        return value;
    }
    std::optional<int16_t> i16() {
        auto value = u16();
        if (!value)
            return std::nullopt;
        return static_cast<int16_t>(*value);
    }
    std::optional<uint32_t> u32() {
        if (!canRead(4))
            return std::nullopt;
        uint32_t value = static_cast<uint32_t>(m_bytes[m_position]) |
                         (static_cast<uint32_t>(m_bytes[m_position + 1]) << 8) |
                         (static_cast<uint32_t>(m_bytes[m_position + 2]) << 16) |
                         (static_cast<uint32_t>(m_bytes[m_position + 3]) << 24);
        m_position += 4;
        return value;
    }
    std::optional<int32_t> i32() {
        auto value = u32();
        if (!value)
            return std::nullopt;
        return static_cast<int32_t>(*value);
    }
    std::optional<std::span<const uint8_t>> bytes(size_t count) {
        if (!canRead(count))
            return std::nullopt;
        auto result = m_bytes.subspan(m_position, count);
        m_position += count;
        return result;
    }
    // A NUL-terminated UTF-16 string, converted to UTF-8; nothing when no terminator comes before the end.
    std::optional<std::string> utf16z();

private:
    bool fail() {
        m_failed = true;
        return false;
    }
    bool canRead(size_t count) { return !m_failed && (count <= remaining() || fail()); }

    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_failed = false;
};

// Strings in packages are UTF-16; the program speaks UTF-8.
using platform::utf16leToUtf8;

} // namespace tolva
