/*
 * Routes a screen's GUI notifications to plain functions through one hash map per notify code.
 * Registration and lookup meet at the key, so a handler runs only when it was registered under the
 * very text that KeyOf builds.
 */
#include "framework/scenes/base/SceneGuiTable.h"

#include "gui/elements/Element.h"

bool CSceneGuiTable::Dispatch(CKernel* kernel, CSceneBase* scene, int code, CElement* sender, int value) const
{
    // Compared unsigned: a negative code is out of range too.
    if (static_cast<unsigned>(code) >= kCodeCount)
        return false;
    const auto& table = m_tables[code];
    const auto found = table.find(KeyOf(sender, value));
    if (found == table.end() || !found->second)
        return false;
    found->second(kernel, sender, scene);
    return true;
}

void CSceneGuiTable::Register(int code, const std::string& key, GuiEventHandler handler)
{
    if (static_cast<unsigned>(code) >= kCodeCount)
        return;
    m_tables[code].emplace(key, handler);
}

std::string CSceneGuiTable::KeyOf(const CElement* sender, int value)
{
    // A sender with an id hides the value: its event is not looked up under the number.
    if (sender && !sender->GetId().empty())
        return sender->GetId();
    return std::to_string(value);
}
