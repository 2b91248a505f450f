/*
 * Joins the tutorial executor to the running game. The executor's constructor here gathers its
 * ports from the kernel and the owner scene, and reads the tutorial's name from the game data.
 * From then on the host answers questions about screens and dialogue and passes requests on to the
 * kernel, the talk scene, the corps' banks and the progression. The talk scene and the corps are
 * looked up on every call and not kept, as either may be absent.
 */
#include "framework/scenes/tutorial/TutorialKernelHost.h"

#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/scenes/base/ITalkScene.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/base/SceneFactory.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/elements/GuiManager.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <memory>

namespace {

CCorps* FindCorps(CKernel& kernel)
{
    return CGame(kernel).GetPlayerCorps();
}

ITalkScene* FindTalk(CKernel& kernel)
{
    // Null while the kernel has no such scene; the callers then do nothing or report that no talk
    // is busy.
    return dynamic_cast<ITalkScene*>(kernel.FindScene("SceneTalk"));
}

// The id must have a row in the tutorial settings: returning a reference leaves no way to report a
// missing one, hence the assertion.
const TutorialDef& TutorialOf(CKernel* kernel, int tutorialId)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const TutorialDef* m_pTutorialDef = data ? data->GetTutorialDef(tutorialId) : nullptr;
    RK_ASSERT(m_pTutorialDef);
    return *m_pTutorialDef;
}

CTutorialsExecutor::Ports KernelPorts(CKernel* kernel, CSceneBase* owner)
{
    CTutorialsExecutor::Ports ports;
    ports.host = std::make_unique<CKernelTutorialHost>(*kernel, owner);
    // Null when the owner is not a battle scene.
    ports.battle = dynamic_cast<ITutorialBattle*>(owner);
    // A function and not a stored pointer, so the GUI manager is looked up at the time of use and
    // gives null while there is none.
    ports.guiRoot = []() -> CElement* { return CGuiManager::HasInstance() ? CGuiManager::Instance() : nullptr; };
    ports.pixelRatio = kernel->GetPixelRatio();
    return ports;
}

} // namespace

// The definition is looked up twice because a delegating constructor has no place for a local
// variable. A tutorial named "intro" is read from "tutorials/intro" under the resource path.
CTutorialsExecutor::CTutorialsExecutor(CKernel* kernel, CSceneBase* owner, int tutorialId)
    : CTutorialsExecutor(KernelPorts(kernel, owner), TutorialOf(kernel, tutorialId).name,
                         GetResourceFullPath(("tutorials/" + TutorialOf(kernel, tutorialId).name).c_str()))
{
}

bool CKernelTutorialHost::IsOwnerReady() const
{
    // The owner may have been deleted: it is looked at only once the kernel still has it.
    if (!m_kernel.IsSceneAlive(m_owner))
        return false;
    // Being alive is not enough: the owner must also be a form scene whose form is loaded.
    const auto* owner = dynamic_cast<const CSceneFormBase*>(m_owner);
    return owner && owner->GetForm();
}

// Lists the screens from the top one down. The span points into m_screens, so it holds only until
// the next call refills it.
std::span<const TutorialScreen> CKernelTutorialHost::GetScreens() const
{
    m_screenCount = 0;
    for (CSceneBase* scene = m_kernel.GetTopScene(); scene; scene = m_kernel.GetSceneBelow(scene)) {
        // The vector grows but never shrinks: after a frame with three screens, one with two
        // reuses the first two entries and the span leaves out the third. Growing comes before the
        // reference below is taken, as it may move the entries.
        if (m_screenCount == m_screens.size())
            m_screens.emplace_back();
        TutorialScreen& screen = m_screens[m_screenCount++];
        const auto* withForm = dynamic_cast<const CSceneFormBase*>(scene);
        screen.name = scene->GetName();
        screen.form = withForm ? withForm->GetForm() : nullptr;
    }
    return {m_screens.data(), m_screenCount};
}

bool CKernelTutorialHost::IsKnownScene(const std::string& name) const
{
    // Tells whether the factory table has a scene of exactly this name, whether or not it is open.
    const auto table = GetSceneFactoryTable();
    return std::any_of(table.begin(), table.end(), [&](const SceneFactoryEntry& entry) { return name == entry.name; });
}

bool CKernelTutorialHost::HasPendingSceneChange() const
{
    return m_kernel.HasPendingSceneChange();
}

void CKernelTutorialHost::OpenScene(const std::string& name)
{
    m_kernel.OpenScene(name, CVarSet());
}

void CKernelTutorialHost::CloseScene(const std::string& name)
{
    m_kernel.CloseScene(name);
}

void CKernelTutorialHost::ShowLoading(const std::string& name)
{
    m_kernel.ShowLoading(name, CVarSet(), false);
}

bool CKernelTutorialHost::IsTalkBusy() const
{
    const ITalkScene* talk = FindTalk(m_kernel);
    return talk && talk->IsBusy();
}

void CKernelTutorialHost::ShowTalk(int general, const std::vector<int>& textIds)
{
    ShowDialogue(&m_kernel, textIds, general);
}

void CKernelTutorialHost::NextDialogue()
{
    if (ITalkScene* talk = FindTalk(m_kernel))
        talk->NextDialogue();
}

void CKernelTutorialHost::SetTalkPrompt(std::string_view textKey)
{
    if (ITalkScene* talk = FindTalk(m_kernel))
        talk->SetPrompt(textKey);
}

void CKernelTutorialHost::PlaySound(const char* name)
{
    m_kernel.PlaySound(name);
}

void CKernelTutorialHost::ClearLentCommanders()
{
    CCorps* corps = FindCorps(m_kernel);
    if (!corps)
        return;
    // Each bank is checked by itself, so a missing one does not keep the other from being cleared.
    if (CGeneralBank* generals = corps->GetGeneralBank())
        generals->ClearTutorialsGenerals();
    if (CPrincessBank* princesses = corps->GetPrincessBank())
        princesses->ClearTutorialsPrincesses();
}

void CKernelTutorialHost::LendGeneral(int id)
{
    CCorps* corps = FindCorps(m_kernel);
    const CDataSystem* data = CDataSystem::FromKernel(m_kernel);
    // The id is checked against the settings before the corps is, so an unknown general is logged
    // even when there is no corps to lend to.
    if (!data || !data->GetGeneralSetting(id)) {
        LogError("the tutorial lends no general %d: the general settings have no such row", id);
        return;
    }
    if (CGeneralBank* generals = corps ? corps->GetGeneralBank() : nullptr)
        generals->AddTutorialsGeneral(id);
}

void CKernelTutorialHost::LendPrincess(int id)
{
    CCorps* corps = FindCorps(m_kernel);
    if (CPrincessBank* princesses = corps ? corps->GetPrincessBank() : nullptr)
        princesses->AddTutorialsPrincess(id);
}

bool CKernelTutorialHost::CompleteTutorial()
{
    // The tutorial number comes from the kernel's "Tutorial" property. Without a progression the
    // problem is logged and true is returned; otherwise the answer is that of AdvanceTutorial.
    CEntityProgress* progress = CGame(m_kernel).GetProgress();
    if (!progress) {
        LogError("the tutorial %d ended but there is no progression to keep it", m_kernel.QueryInt("Tutorial"));
        return true;
    }
    return progress->AdvanceTutorial(m_kernel.QueryInt("Tutorial"));
}
