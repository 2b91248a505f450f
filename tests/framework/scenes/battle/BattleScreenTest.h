#pragma once

#include "framework/battle/flow/EntityBattle.h"
#include "framework/game/KernelGameContext.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <functional>
#include <memory>
#include <string>

class CUnitArea;
class CUnitCountry;

// The first area in play of the world that satisfies the test; null when none does.
CUnitArea* FindAreaWhere(const CBattleWorld& world, const std::function<bool(const CUnitArea&)>& test);
// The country of the first area in play owned by another country than the one given.
CUnitCountry* OtherOwner(const CBattleWorld& world, const CUnitCountry* country);

// The screens over a running battle of the sample set, registered as the kernel's "Battle" as the
// game holds it; no battle screen.
class BattlePopupTest : public ScreenTest {
protected:
    ~BattlePopupTest() override;

    // The battle of (mode, id) from its battle file, begun.
    CEntityBattle& Battle(int mode = CEntityBattle::MODE_STAGE, int id = 1);

    template <class T> T* OpenWith(const std::string& name, const CVarSet& args)
    {
        auto* screen = dynamic_cast<T*>(m_kernel->OpenScene(name, args));
        Frame();
        return screen;
    }
    // Opened with the one pointer argument.
    template <class T> T* OpenOn(const char* name, void* pointer)
    {
        CVarSet args;
        args.AddPointer(pointer);
        return OpenWith<T>(name, args);
    }
    // The reason a pop-up shows in its "lbl_refused", as its text key's text; empty while none shows.
    std::string Refusal(const CSceneBase* scene) const
    {
        return Visible(scene, "lbl_refused") ? Key(scene, "lbl_refused") : "";
    }
    std::string Says(const char* key) const { return m_kernel->GetText(key); }
    // Frames of dt until the seconds have passed.
    void Run(float seconds, float dt);
    bool IsOpen(const std::string& name) const { return m_kernel->FindScene(name) != nullptr; }
    static bool Visible(const CSceneBase* scene, const std::string& id);
    // The text a label shows as given, and the text it shows from its text key.
    static std::string Text(const CSceneBase* scene, const std::string& id);
    static std::string Key(const CSceneBase* scene, const std::string& id);

    std::unique_ptr<CKernelGameContext> m_context;
};
