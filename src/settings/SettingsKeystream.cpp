/*
 * Builds a 312-byte keystream once, from runs of consecutive byte values, and XORs it over
 * settings bytes according to their file position. Since XOR undoes itself, the same apply call
 * both scrambles and unscrambles.
 */
#include "settings/SettingsKeystream.h"

namespace tolva {
namespace {

// Runs of consecutive byte values; a run whose end is below its start counts down.
struct ValueRange {
    uint8_t first;
    uint8_t last;
    // Both ends of a run count: a run from 5 to 9 and one from 9 to 5 each hold 5 values.
    constexpr size_t length() const { return (first <= last ? last - first : first - last) + 1u; }
};

constexpr ValueRange kValueRanges[] = {
    {0x3C, 0x4F}, {0xA1, 0xAE}, {0x07, 0x13}, {0xD9, 0xC8}, {0x61, 0x6F}, {0x90, 0x9B},
    {0xF3, 0xE5}, {0x25, 0x34}, {0x77, 0x81}, {0xB8, 0xC6}, {0x52, 0x5E}, {0x1A, 0x22},
};

// The keystream is these 21 runs, in this order.
constexpr uint8_t kRunOrder[] = {3, 7, 0, 10, 5, 1, 8, 2, 11, 6, 4, 9, 0, 7, 3, 10, 1, 6, 2, 0, 5};
static_assert(std::size(kRunOrder) == 21);

constexpr size_t totalLength() {
    size_t total = 0;
    for (uint8_t index : kRunOrder)
        total += kValueRanges[index].length();
    return total;
}
// If the lengths matched no longer, the constructor would write past m_bytes or leave bytes
// unfilled.
static_assert(totalLength() == SettingsKeystream::kSize, "the runs must fill the keystream exactly");

} // namespace

SettingsKeystream::SettingsKeystream() {
    size_t out = 0;
    for (uint8_t index : kRunOrder) {
        const ValueRange& range = kValueRanges[index];
        int step = range.first <= range.last ? 1 : -1;
        for (int value = range.first;; value += step) {
            m_bytes[out++] = static_cast<uint8_t>(value);
            if (value == range.last)
                break;
        }
    }
}

const SettingsKeystream& SettingsKeystream::instance() {
    static const SettingsKeystream keystream;
    return keystream;
}

// The keystream index starts at filePosition mod 312 and wraps around. For example, position 4000
// starts at index 256 and reaches 0 again after 56 bytes.
void SettingsKeystream::apply(std::span<uint8_t> bytes, size_t filePosition) const {
    size_t k = filePosition % kSize;
    for (uint8_t& byte : bytes) {
        byte ^= m_bytes[k];
        if (++k == kSize)
            k = 0;
    }
}

} // namespace tolva
