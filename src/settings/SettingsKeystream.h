#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tolva {

// The 312-byte keystream that scrambles the settings file: the byte at file
// position p is XORed with keystream byte p mod 312.
class SettingsKeystream {
public:
    static constexpr size_t kSize = 312;

    // Built once, before the settings file is touched.
    static const SettingsKeystream& instance();

    uint8_t at(size_t filePosition) const { return m_bytes[filePosition % kSize]; }
    // XORs bytes in place as the stretch of the file starting at filePosition.
    void apply(std::span<uint8_t> bytes, size_t filePosition) const;
    std::span<const uint8_t, kSize> bytes() const { return m_bytes; }

private:
    SettingsKeystream();
    std::array<uint8_t, kSize> m_bytes{};
};

} // namespace tolva
