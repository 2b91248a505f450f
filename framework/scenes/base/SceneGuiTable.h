#pragma once

#include <string>
#include <unordered_map>

class CElement;
class CKernel;
class CSceneBase;

// (kernel, the control that raised the notification or null, the screen that registered it).
using GuiEventHandler = void (*)(CKernel* kernel, CElement* sender, CSceneBase* scene);

// A screen's answers to GUI notifications: one table per notify code (0 to 9), keyed by the
// control's id, or by the decimal text of the event's value when the sender has no id (message
// box answers come as code 9 under "10000" and "10001").
class CSceneGuiTable {
public:
    static constexpr int kCodeCount = 10;

    // A code outside 0..9 is ignored; a key already in the code's table keeps its first handler.
    void Register(int code, const std::string& key, GuiEventHandler handler);
    // Runs the handler of the code and key with the scene; true when one ran.
    bool Dispatch(CKernel* kernel, CSceneBase* scene, int code, CElement* sender, int value) const;

    // The key a notification is looked up under.
    static std::string KeyOf(const CElement* sender, int value);

private:
    std::unordered_map<std::string, GuiEventHandler> m_tables[kCodeCount];
};
