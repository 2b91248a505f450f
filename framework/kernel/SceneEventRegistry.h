#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CKernel;

// (kernel, event name, the event's one machine-word argument, the listener's user data).
using SceneEventCallback = void (*)(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);

// Named events that screens listen to, fired through the kernel. One registry serves the whole
// program.
class CSceneEventRegistry {
public:
    static CSceneEventRegistry& Instance();

    // A (callback, user data) pair already listening to the name is not added twice.
    void Register(const char* eventName, SceneEventCallback callback, void* userData);
    // Removes every listener of the name with that user data, whatever its callback.
    void Unregister(const char* eventName, const void* userData);
    // Calls the name's listeners in registration order; true when there were any. Listeners
    // added or removed by a callback take effect from the next fire.
    bool Fire(CKernel* kernel, const char* eventName, intptr_t argument);

private:
    struct Listener {
        SceneEventCallback callback = nullptr;
        void* userData = nullptr;
    };
    std::map<std::string, std::vector<Listener>, std::less<>> m_listeners;
};
