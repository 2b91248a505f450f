#pragma once

#include "framework/scenes/battle/BattleMapInput.h"
#include "framework/scenes/base/SceneTmpForm.h"

#include <memory>

class CBattleMapView;
class CCommonRes;
class CEntityBattle;
class CEntityCamera;
class CEntityMapView;
class CKernelGameContext;
class CUnitCountry;
struct KernelSize;

// The map of one conquest before its battle: the battle file's map drawn as an overview with each
// country's flag over its cities. The player drags and pinches the map; a tap on a country that
// may be played opens "SceneConquestCountry", from which the battle starts with that country.
// "btn_reward" opens the conquest's achievements, marked while one waits to be claimed.
// The map is this screen's own: the battle screen loads the battle afresh.
class CSceneConquest : public CSceneTmpForm, private IBattleMapInputOwner {
public:
    static constexpr int kCoverSaveBox = 0;

    CSceneConquest();
    ~CSceneConquest() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string&) override {}
    // Back to the conquest selection.
    bool OnBack(CKernel* kernel) override;
    bool OnTouchOutsideForm(CKernel*) override { return false; }
    void OnZoom(CKernel* kernel, float unused, float delta) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    // The map is drawn and picked over the new screen, from where it was.
    void OnScreenResized(CKernel* kernel) override;

    // The player takes the country (by country id): the battle starts at once, or after the
    // player confirms that the conquest's running or damaged save will be replaced. Nothing when
    // the conquest's battle file fails its check.
    void ChooseCountry(int countryId);
    // Starts the battle with the country, replacing any save.
    void StartConquestBattle(int countryId);

    int GetConquestId() const { return m_conquestId; }
    int GetChosenCountryId() const { return m_chosenCountryId; }
    const CEntityBattle* GetBattle() const { return m_battle.get(); }
    CEntityMapView* GetMapView() const { return m_mapView.get(); }
    // The country of the area in play when it may be played in this conquest; null otherwise.
    CUnitCountry* PlayableCountryOf(int areaId) const;

private:
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLoad(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnReward(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void Event_OnAchievementsClosed(CKernel* kernel, const char* name, intptr_t argument, void* scene);

    [[nodiscard]] bool LoadMap();
    void DrawFlags();

    // IBattleMapInputOwner: the map is only looked at; a tap asks for the area's country.
    bool CanPlayerAct() const override { return true; }
    bool IsTutorialRunning() const override { return false; }
    bool HasSelection() const override { return false; }
    void ClearSelection() override {}
    void OnAreaClicked(int areaId) override;

    std::unique_ptr<CKernelGameContext> m_context;
    std::unique_ptr<CEntityBattle> m_battle;
    std::unique_ptr<CEntityMapView> m_mapView;
    CBattleMapInput m_input{*this};
    CEntityCamera* m_camera = nullptr;
    CCommonRes* m_resources = nullptr;
    int m_conquestId = 0;
    int m_chosenCountryId = 0;
};

// The map's camera over the whole playing region of the conquest, as far out as the map goes, for
// the screen's design size.
void FrameWholeConquest(CBattleMapView& view, const KernelSize& design, bool tablet);
