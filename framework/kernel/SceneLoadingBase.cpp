/*
 * Holds a target screen until SwitchScene hands it to the scene manager; FinishLoading then sets
 * the flag on which the manager destroys this screen.
 */
#include "framework/kernel/SceneLoadingBase.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneManager.h"

void CSceneLoadingBase::SetNextScene(const std::string& name, const IVarSet& args)
{
    m_nextScene = name;
    m_nextArgs.CopyFrom(args);
}

void CSceneLoadingBase::SwitchScene()
{
    CSceneManager* scenes = GetKernel()->GetSceneManager();
    // Closing first stores the old top screen's name, which OpenScene passes to the new one.
    scenes->CloseAllScenes();
    scenes->OpenScene(m_nextScene, m_nextArgs);
    m_nextScene.clear();
    m_nextArgs.Clear();
}

void CSceneLoadingBase::FinishLoading()
{
    GetKernel()->GetSceneManager()->NotifyLoadingFinished();
    m_finished = true;
}
