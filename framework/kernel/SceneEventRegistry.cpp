/*
 * Maps event names to listener lists for the whole program. Register adds a callback with its user
 * data, Unregister removes by user data alone, and Fire passes the event's argument to the
 * listeners of one name.
 */
#include "framework/kernel/SceneEventRegistry.h"

#include <algorithm>

CSceneEventRegistry& CSceneEventRegistry::Instance()
{
    static CSceneEventRegistry registry;
    return registry;
}

void CSceneEventRegistry::Register(const char* eventName, SceneEventCallback callback, void* userData)
{
    std::vector<Listener>& listeners = m_listeners[eventName];
    // Only the pair counts as a duplicate: one callback registered for two screens makes two
    // listeners, and each is called with its own user data.
    const bool known = std::any_of(listeners.begin(), listeners.end(), [&](const Listener& listener) {
        return listener.callback == callback && listener.userData == userData;
    });
    if (!known)
        listeners.push_back({callback, userData});
}

void CSceneEventRegistry::Unregister(const char* eventName, const void* userData)
{
    const auto found = m_listeners.find(eventName);
    if (found == m_listeners.end())
        return;
    std::erase_if(found->second, [userData](const Listener& listener) { return listener.userData == userData; });
    // Dropping the emptied list keeps the map down to names that are listened to.
    if (found->second.empty())
        m_listeners.erase(found);
}

bool CSceneEventRegistry::Fire(CKernel* kernel, const char* eventName, intptr_t argument)
{
    const auto found = m_listeners.find(eventName);
    if (found == m_listeners.end() || found->second.empty())
        return false;
    // A copy: callbacks may register and unregister listeners of this very event.
    const std::vector<Listener> listeners = found->second;
    for (const Listener& listener : listeners)
        listener.callback(kernel, eventName, argument, listener.userData);
    return true;
}
