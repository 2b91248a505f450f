#pragma once

#include "framework/kernel/SceneBase.h"
#include "utility/Var.h"

#include <string>

// What the scene manager needs of the loading screen "SceneLoading", the only way to replace the
// whole screen list: it closes every open screen and opens its target, then reports itself
// finished so that the scene manager removes it. While it is shown it alone gets GUI events and
// ended touches. The screen itself, with its form and fades, lives with the other screens.
class CSceneLoadingBase : public CSceneBase {
public:
    // Keeps the target and a copy of its arguments.
    void SetNextScene(const std::string& name, const IVarSet& args);
    // False switches as soon as the screen is covered, without a loading form; true shows the
    // loading form and waits.
    void SetShowForm(bool showForm) { m_showForm = showForm; }
    bool IsFinished() const { return m_finished; }

protected:
    CSceneLoadingBase() : CSceneBase("SceneLoading") {}

    bool GetShowForm() const { return m_showForm; }
    const std::string& GetNextSceneName() const { return m_nextScene; }
    // Closes every open screen at once and opens the target with its arguments.
    void SwitchScene();
    // The new screen is revealed: it hears so, and this screen is done.
    void FinishLoading();

private:
    std::string m_nextScene;
    CVarSet m_nextArgs;
    bool m_showForm = false;
    bool m_finished = false;
};
