#include "platform/linux/WindowDemo.h"

#include "framework/kernel/IGuiSystem.h"
#include "framework/kernel/Kernel.h"
#include "gui/DemoForms.h"
#include "gui/GUIActionManager.h"
#include "gui/GuiManager.h"

namespace {

constexpr int kListRows = 30;

} // namespace

void CWindowDemo::Show(CKernel& kernel)
{
    IGuiSystem* guiSystem = kernel.GetGuiSystem();
    CGUIActionManager* actions = kernel.GetActionManager();
    if (!guiSystem || !actions)
        return;
    CGuiManager* gui = CGuiManager::Instance();
    FillDemoValues(gui->AddLayoutElement("frm_demo_values", nullptr));
    FillDemoList(gui->AddLayoutElement("frm_demo_list", nullptr), kListRows);
    m_popup = gui->AddLayoutElement("frm_demo_popup", nullptr);
    // The slide starts from where the layout puts the pop-up's window.
    guiSystem->LayoutRoots(&kernel);
    RunDemoPopupSlideIn(*actions, m_popup);
    guiSystem->SetEventReceiver(this);
}

int CWindowDemo::OnEvent(const CGuiEvent& event)
{
    if (event.type != GUI_EVENT_NOTIFY || event.code != GUI_NOTIFY_CLICK || !m_popup ||
        !event.sender || !event.sender->IsWithin(m_popup))
        return GUI_EVENT_NOT_TAKEN;
    // The clicked element is inside: the pop-up goes at the start of the next update.
    CGuiManager::Instance()->RemoveLater(m_popup);
    m_popup = nullptr;
    return GUI_EVENT_TAKEN;
}
