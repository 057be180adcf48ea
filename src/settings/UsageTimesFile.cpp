/*
 * Stores a usage period as two length-prefixed texts, start then end, in a small file that is
 * replaced whole on every write. An empty or missing file means that no period is stored. Each
 * public call holds m_mutex, so clearIfStill reads and clears without another call of this object
 * in between.
 */
#include "settings/UsageTimesFile.h"

#include "platform/PrivateFile.h"

#include <fstream>
#include <sstream>

namespace tolva {
namespace {

// The archive's one-byte length covers texts up to 254 characters; 255 would
// announce a longer length field, which these files never need.
constexpr size_t kMaxShortString = 254;

constexpr std::string_view kWhat = "the usage times file";

} // namespace

// Each text is cut to 254 bytes and prefixed by one length byte. For example, start "09:30" and
// end "" encode as 5, '0', '9', ':', '3', '0', 0, which is 7 bytes.
std::string UsageTimesFile::encode(const UsagePeriod& period) {
    std::string out;
    for (const std::string* text : {&period.start, &period.end}) {
        std::string_view part = std::string_view(*text).substr(0, kMaxShortString);
        out += static_cast<char>(part.size());
        out += part;
    }
    return out;
}

// Input that is cut short, or a length byte of 255, is an error rather than no period.
Result<std::optional<UsagePeriod>> UsageTimesFile::decode(std::string_view bytes) {
    if (bytes.empty())
        return std::optional<UsagePeriod>();
    UsagePeriod period;
    size_t pos = 0;
    for (std::string* text : {&period.start, &period.end}) {
        if (pos >= bytes.size())
            return Error{"The usage times file ends before its second time."};
        size_t length = static_cast<unsigned char>(bytes[pos++]);
        if (length > kMaxShortString || pos + length > bytes.size())
            return Error{"The usage times file is damaged."};
        *text = std::string(bytes.substr(pos, length));
        pos += length;
    }
    return std::optional<UsagePeriod>(std::move(period));
}

Result<std::optional<UsagePeriod>> UsageTimesFile::read() const {
    std::lock_guard lock(m_mutex);
    return readLocked();
}

// The caller holds m_mutex; a file that cannot be opened reads as no period.
Result<std::optional<UsagePeriod>> UsageTimesFile::readLocked() const {
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return std::optional<UsagePeriod>();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return decode(bytes.str());
}

Status UsageTimesFile::write(const UsagePeriod& period) {
    std::lock_guard lock(m_mutex);
    return platform::replaceFile(m_path, encode(period), kWhat);
}

Status UsageTimesFile::clear() {
    std::lock_guard lock(m_mutex);
    return platform::replaceFile(m_path, {}, kWhat);
}

// Keeps the file only when it holds a readable period that differs from the given one; a missing,
// empty or damaged file is cleared.
Status UsageTimesFile::clearIfStill(const UsagePeriod& period) {
    std::lock_guard lock(m_mutex);
    auto stored = readLocked();
    if (stored.ok() && *stored && **stored != period)
        return {};
    return platform::replaceFile(m_path, {}, kWhat);
}

} // namespace tolva
