#include "portal/WorkOffline.h"

namespace tolva {

WorkOffline::WorkOffline(platform::Registry& registry) : m_registry(registry) {
    auto value = registry.queryValue(platform::RootKey::CurrentUser, kKey, kValue);
    m_offline = value && value->type == platform::ValueType::Dword && value->dword != 0;
}

void WorkOffline::SetWorkOffline(bool offline) {
    std::lock_guard lock(m_mutex);
    if (m_offline.exchange(offline) == offline)
        return;
    // The switch still works for this run when the store cannot be written; it is then only
    // forgotten at exit, which is all a caller could do about it anyway.
    (void)m_registry.setValue(platform::RootKey::CurrentUser, kKey, kValue,
                              platform::RegistryValue::number(offline ? 1 : 0));
}

} // namespace tolva
