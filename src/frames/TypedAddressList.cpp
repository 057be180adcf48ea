#include "frames/TypedAddressList.h"

#include "frames/UrlUtils.h"
#include "platform/Registry.h"
#include "portal/PageCacheFiles.h"

namespace tolva {
namespace {

using platform::RootKey;

std::string valueName(size_t number) {
    return "url" + std::to_string(number);
}

// Strips "http:", "//" and "www." (each up to its first occurrence) and says
// how many characters of prefix those account for.
std::string_view stripPrefix(std::string_view text, size_t& prefixLength) {
    prefixLength = 0;
    struct Marker {
        std::string_view text;
        size_t counts;
    };
    for (const Marker& marker : {Marker{"http:", 5}, Marker{"//", 2}, Marker{"www.", 4}}) {
        size_t at = text.find(marker.text);
        if (at != std::string_view::npos) {
            text.remove_prefix(at + marker.text.size());
            prefixLength += marker.counts;
        }
    }
    return text;
}

} // namespace

void TypedAddressList::fillFromRegistry(const platform::Registry& registry) {
    m_entries.clear();
    // At most 25 values are read and the first missing one ends the read; an overlong value is
    // skipped but the numbering goes on.
    for (size_t number = 1; number <= kCapacity; ++number) {
        auto text = registry.queryString(RootKey::CurrentUser, kRegistryKey, valueName(number));
        if (!text)
            break;
        if (text->size() <= kLongestLoaded)
            m_entries.push_back(std::move(*text));
    }
}

void TypedAddressList::saveToRegistry(platform::Registry& registry, std::string_view excludedPrefix) const {
    // When the key can neither be opened nor created nothing is removed or written.
    if (!registry.openKey(RootKey::CurrentUser, kRegistryKey) &&
        !registry.createKey(RootKey::CurrentUser, kRegistryKey).ok())
        return;
    // Deletes url1, url2, ... until a deletion does not succeed, clearing the old list before it
    // is rewritten.
    for (size_t number = 1; registry.deleteValue(RootKey::CurrentUser, kRegistryKey, valueName(number)).ok();
         ++number) {
    }
    // The number advances only for written entries, so skipped ones leave no gap; the first failed
    // write stops the save with the earlier values in place.
    size_t number = 1;
    for (const auto& entry : m_entries) {
        if (entry.size() > kLongestSaved ||
            (!excludedPrefix.empty() && startsWithIgnoringCase(entry, excludedPrefix)))
            continue;
        if (!registry
                 .setValue(RootKey::CurrentUser, kRegistryKey, valueName(number++),
                           platform::RegistryValue::string(entry))
                 .ok())
            return;
    }
}

std::optional<size_t> TypedAddressList::find(std::string_view address) const {
    const std::string wanted = normaliseAddress(address);
    // First match wins, comparing normalised forms without regard to ASCII letter case.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (equalsIgnoringCase(normaliseAddress(m_entries[i]), wanted))
            return i;
    return std::nullopt;
}

std::optional<std::string> TypedAddressList::add(std::string_view address) {
    // The page cache's own addresses stand for portal pages; nobody types them.
    if (address.starts_with(kCacheScheme))
        return std::nullopt;
    if (find(address) || !isStorableAddress(address))
        return std::nullopt;
    std::string display = withScheme(address);
    // The newest address goes in front; past 25 entries the last, oldest one is dropped.
    m_entries.insert(m_entries.begin(), display);
    if (m_entries.size() > kCapacity)
        m_entries.resize(kCapacity);
    return display;
}

std::optional<Completion> completeTyping(std::string_view typed, const std::vector<std::string>& entries) {
    size_t prefixLength = 0;
    std::string_view wanted = stripPrefix(typed, prefixLength);
    if (typed.empty() || prefixLength >= typed.size())
        return std::nullopt;
    for (const auto& entry : entries) {
        size_t ignored = 0;
        std::string_view candidate = stripPrefix(entry, ignored);
        if (!startsWithIgnoringCase(candidate, wanted))
            continue;
        std::string_view rest = candidate.substr(wanted.size());
        Completion completion{std::string(typed) + std::string(rest), typed.size(),
                              typed.size() + rest.size()};
        return completion;
    }
    return std::nullopt;
}

} // namespace tolva
