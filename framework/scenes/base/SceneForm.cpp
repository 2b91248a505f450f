/*
 * Wraps a single layout root: Load builds and shows it, Find searches below it, and Unload or
 * Release ends the hold. The pointer doubles as the loaded flag, so once either has cleared it,
 * another Load is possible.
 */
#include "framework/scenes/base/SceneForm.h"

#include "framework/kernel/Kernel.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "utility/Log.h"

CSceneForm::~CSceneForm()
{
    // At shutdown the GUI may be gone first; it deleted its roots then.
    if (CGuiManager::HasInstance())
        Unload();
}

bool CSceneForm::Load(CKernel* kernel, const std::string& layoutId, bool centred)
{
    if (m_form)
        return false;
    m_kernel = kernel;
    m_layoutId = layoutId;
    m_form = CGuiManager::Instance()->AddLayoutElement(layoutId, nullptr);
    if (!m_form)
        return true;
    if (centred) {
        m_form->SetHAlign(GUI_ALIGN_CENTER);
        m_form->SetVAlign(GUI_ALIGN_CENTER);
    }
    m_form->Show();
    return true;
}

void CSceneForm::Unload()
{
    if (!m_form)
        return;
    // The actions go first, while the tree is still whole, so none is left running on an element
    // waiting for deletion.
    if (CGUIActionManager* actions = m_kernel ? m_kernel->GetActionManager() : nullptr)
        actions->RemoveActionsFromTargetTree(m_form);
    CGuiManager::Instance()->RemoveLater(m_form);
    m_form = nullptr;
}

// Unlike Unload, this leaves running actions on the form alone.
CElement* CSceneForm::Release()
{
    // Once the pointer is cleared, neither Unload nor the destructor will touch the form.
    CElement* form = m_form;
    m_form = nullptr;
    return form;
}

CElement* CSceneForm::Find(const std::string& id) const
{
    return m_form ? m_form->FindChild(id) : nullptr;
}

void CSceneForm::ReportWrongClass(const std::string& id, const CElement& found) const
{
    LogError("the layout \"%s\" has a %s under \"%s\", not the control its screen expects", m_layoutId.c_str(),
             found.GetClassName().empty() ? "plain element" : found.GetClassName().c_str(), id.c_str());
}
