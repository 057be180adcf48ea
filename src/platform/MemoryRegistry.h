#pragma once

#include "platform/Registry.h"

#include <map>
#include <memory>
#include <mutex>

namespace tolva::platform {

// A registry held in memory, safe to use from several threads. It is the model
// behind the persistent store and, on its own, the registry of tests.
class MemoryRegistry : public Registry {
public:
    MemoryRegistry();
    ~MemoryRegistry() override;
    MemoryRegistry(const MemoryRegistry&) = delete;
    MemoryRegistry& operator=(const MemoryRegistry&) = delete;

    Status createKey(RootKey root, std::string_view path) override;
    bool openKey(RootKey root, std::string_view path) const override;
    std::optional<RegistryValue> queryValue(RootKey root, std::string_view path,
                                            std::string_view name) const override;
    Status setValue(RootKey root, std::string_view path, std::string_view name,
                    const RegistryValue& value) override;
    Status deleteValue(RootKey root, std::string_view path, std::string_view name) override;
    Status deleteKey(RootKey root, std::string_view path) override;
    std::vector<std::string> valueNames(RootKey root, std::string_view path) const override;
    std::vector<std::string> subkeyNames(RootKey root, std::string_view path) const override;

    // The whole content in the "Windows Registry Editor Version 5.00" text format.
    std::string toRegText() const;
    // Replaces the whole content with what the text holds; on a malformed text the
    // content is left as it was and the error names the line.
    Status loadRegText(std::string_view text);

protected:
    // Called after every change that succeeded, with the lock released; its
    // result becomes the result of the change (a store that cannot be saved fails it).
    virtual Status changed() { return {}; }

private:
    struct Key;
    Key* findKey(RootKey root, std::string_view path) const;
    Key* makeKey(RootKey root, std::string_view path);

    mutable std::mutex m_mutex;
    std::unique_ptr<Key> m_roots[3];
};

} // namespace tolva::platform
