#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::platform {

// The three registry roots the program reads and writes.
enum class RootKey { CurrentUser, LocalMachine, ClassesRoot };

enum class ValueType {
    String,       // REG_SZ
    ExpandString, // REG_EXPAND_SZ
    Dword,        // REG_DWORD
    Other,        // any other type found in the store; kept as its raw ".reg" text
};

struct RegistryValue {
    ValueType type = ValueType::String;
    std::string text;   // String and ExpandString: the UTF-8 text; Other: the raw data after '='
    uint32_t dword = 0; // Dword only

    static RegistryValue string(std::string text) { return {ValueType::String, std::move(text), 0}; }
    static RegistryValue expandString(std::string text) {
        return {ValueType::ExpandString, std::move(text), 0};
    }
    static RegistryValue number(uint32_t value) { return {ValueType::Dword, {}, value}; }
    bool operator==(const RegistryValue&) const = default;
};

// A hierarchical key/value store with the registry's rules: key paths are
// backslash-separated and compared without regard to letter case; the value
// name "" is the key's default value.
class Registry {
public:
    virtual ~Registry() = default;

    // Creates the key and any missing parents; succeeds when it already exists.
    virtual Status createKey(RootKey root, std::string_view path) = 0;
    // True when the key exists (the "open" of the original API).
    virtual bool openKey(RootKey root, std::string_view path) const = 0;
    virtual std::optional<RegistryValue> queryValue(RootKey root, std::string_view path,
                                                    std::string_view name) const = 0;
    // Creates the key when missing, then stores the value.
    virtual Status setValue(RootKey root, std::string_view path, std::string_view name,
                            const RegistryValue& value) = 0;
    // Fails when the key or the value does not exist.
    virtual Status deleteValue(RootKey root, std::string_view path, std::string_view name) = 0;
    // Deletes the key with all its subkeys; fails when it does not exist.
    virtual Status deleteKey(RootKey root, std::string_view path) = 0;
    virtual std::vector<std::string> valueNames(RootKey root, std::string_view path) const = 0;
    virtual std::vector<std::string> subkeyNames(RootKey root, std::string_view path) const = 0;

    // Convenience for the common case: the text of a String or ExpandString value.
    std::optional<std::string> queryString(RootKey root, std::string_view path, std::string_view name) const {
        auto value = queryValue(root, path, name);
        if (!value || (value->type != ValueType::String && value->type != ValueType::ExpandString))
            return std::nullopt;
        return value->text;
    }
};

} // namespace tolva::platform
