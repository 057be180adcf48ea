#include "settings/ProfileRecord.h"

#include "platform/Utf16.h"

#include <array>

namespace tolva {
namespace {

constexpr size_t kRecordCapacity = 133;
constexpr size_t kMaxTextLength = 99; // two decimal digits
constexpr size_t kFlagsLength = 2;
constexpr size_t kFrameLength = 4; // length digits, separator, end character

struct Delimiters {
    char separator;
    char end;
};
constexpr std::array<Delimiters, 5> kDelimiters = {
    {{'&', '*'}, {'&', '$'}, {'!', '*'}, {'&', '*'}, {'&', '*'}}};

// The text members in record order.
template <typename Record> auto texts(Record& record) {
    return std::array{&record.userName, &record.identityToken, &record.third, &record.userId,
                      &record.password};
}

// The order in which texts give way when the record is too long (indexes into texts()).
constexpr std::array<size_t, 5> kCutOrder = {2, 0, 1, 3, 4};

} // namespace

std::string ProfileRecord::toText() const {
    std::array<std::string_view, 5> parts;
    auto source = texts(*this);
    size_t total = kFlagsLength;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Zero bytes would end the stored field early.
        std::string_view text = *source[i];
        text = text.substr(0, text.find('\0'));
        parts[i] = platform::utf8Prefix(text, kMaxTextLength);
        total += kFrameLength + parts[i].size();
    }
    for (size_t index : kCutOrder) {
        if (total <= kRecordCapacity)
            break;
        size_t excess = total - kRecordCapacity;
        size_t keep = parts[index].size() > excess ? parts[index].size() - excess : 0;
        total -= parts[index].size();
        parts[index] = platform::utf8Prefix(parts[index], keep);
        total += parts[index].size();
    }
    std::string out;
    out += fromIdentity ? '1' : '0';
    out += remember ? '1' : '0';
    for (size_t i = 0; i < parts.size(); ++i) {
        out += static_cast<char>('0' + parts[i].size() / 10);
        out += static_cast<char>('0' + parts[i].size() % 10);
        out += kDelimiters[i].separator;
        out += parts[i];
        out += kDelimiters[i].end;
    }
    return out;
}

ProfileRecord ProfileRecord::parse(std::string_view text) {
    ProfileRecord record;
    record.fromIdentity = text.size() > 0 && text[0] == '1';
    record.remember = text.size() > 1 && text[1] == '1';
    size_t pos = kFlagsLength;
    for (std::string* target : texts(record)) {
        // The length is read like a C decimal conversion of its two characters:
        // leading digits count, anything else ends the number.
        size_t length = 0;
        for (size_t k = pos; k < pos + 2 && k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
            length = length * 10 + static_cast<size_t>(text[k] - '0');
        pos += 3; // two digits and the separator
        if (pos >= text.size())
            break;
        *target = std::string(text.substr(pos, length));
        pos += target->size() + 1; // the text and its end character
    }
    return record;
}

} // namespace tolva
