#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

namespace platform {
class Registry;
}

// The addresses the user typed, newest first, shared with the registry value
// list "url1".."url25" under the user's TypedURLs key.
class TypedAddressList {
public:
    static constexpr size_t kCapacity = 25;
    static constexpr const char* kRegistryKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
    // Entries are read into a 200-byte buffer and saved from a 500-byte one:
    // longer texts are skipped whole rather than cut.
    static constexpr size_t kLongestLoaded = 199;
    static constexpr size_t kLongestSaved = 499;

    // Replaces the list with "url1", "url2", ... up to the first missing value.
    void fillFromRegistry(const platform::Registry& registry);
    // Rewrites the value list from the entries, leaving out those that start
    // with excludedPrefix (an empty prefix excludes nothing). Values are
    // numbered without gaps, so a later load reads every saved entry.
    void saveToRegistry(platform::Registry& registry, std::string_view excludedPrefix) const;

    // Adds a storable address (not one of the page cache's own) not yet in the list in any form (scheme,
    // "www." and a trailing "/" do not count) at the top, in its display form; the oldest entry goes when
    // there are more than 25. Returns the display form when it was added.
    std::optional<std::string> add(std::string_view address);
    // The entry whose normalised text equals the address's, if any.
    std::optional<size_t> find(std::string_view address) const;

    const std::vector<std::string>& entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

// What the address field shows after the user typed: the typed text with the
// rest of the first matching entry appended, and that appended part selected.
struct Completion {
    std::string text;
    size_t selectionStart = 0;
    size_t selectionEnd = 0;
    bool operator==(const Completion&) const = default;
};

// Completes typed text from the entries in list order. "http:", "//" and
// "www." are skipped on both sides before comparing; nothing is completed while
// the typed text is no longer than the skipped prefix.
std::optional<Completion> completeTyping(std::string_view typed, const std::vector<std::string>& entries);

} // namespace tolva
