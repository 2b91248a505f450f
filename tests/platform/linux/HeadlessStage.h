#pragma once

// A stage of the bundle in a headless game kernel of a window's size, over a documents folder: the
// tests of the real window find there where the game draws an area, and prepare saves.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/GameBattle.h"
#include "framework/game/GameProgress.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace window_test {

// The window of a first run: 1280 x 800 points, laid out in the tablet layout as 1440 x 900.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;
constexpr float kDesignPerPoint = 1440.0f / 1280.0f;

// A headless game kernel of the window's size over the bundle and the documents folder.
class CHeadlessGame {
public:
    explicit CHeadlessGame(const std::string& documents)
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents}));
        m_kernel = std::make_unique<CKernel>(GameKernelRegistration(""));
        m_kernel->Init(kWindowWidth, kWindowHeight, 0, 2, nullptr, 1.0f);
    }
    ~CHeadlessGame()
    {
        m_kernel.reset();
        rkFileUtils::SetInstance(nullptr);
    }
    CKernel& Kernel() const { return *m_kernel; }
    // The window the kernel lays out for, in points: a first run's until resized.
    void ResizeWindow(int width, int height)
    {
        m_kernel->Resize(width, height);
        m_windowHeight = height;
    }
    int WindowHeight() const { return m_windowHeight; }

private:
    std::unique_ptr<CKernel> m_kernel;
    int m_windowHeight = kWindowHeight;
};

// A player whose corps holds the first general.
inline void RecruitFirstGeneral(const std::string& documents)
{
    CHeadlessGame game(documents);
    CCorps* corps = CGame(game.Kernel()).GetPlayerCorps();
    ASSERT_NE(corps, nullptr);
    if (!corps->GetGeneralBank()->GetGeneral(1)) {
        ASSERT_NE(corps->GetGeneralBank()->UnlockGeneral(1), nullptr);
    }
    SaveAll(game.Kernel());
}

// A stage over the bundle as the game holds it, in a headless kernel of the window's size over the
// documents folder: the battle anew or from its save, and the camera as the battle screen sets it
// up.
class CStage {
public:
    CStage(const std::string& documents, int stageId) : m_game(documents), m_stageId(stageId)
    {
        m_context = std::make_unique<CKernelGameContext>(m_game.Kernel(), *CDataSystem::FromKernel(m_game.Kernel()));
        m_battle = NewGameBattle(*m_context);
    }

    bool New()
    {
        m_battle->NewBattle(CEntityBattle::MODE_STAGE, m_stageId);
        return m_battle->InitBattle();
    }
    bool Load(const std::string& saveName) { return m_battle->LoadGame(saveName) && m_battle->InitBattle(); }
    // The save as the game continues it: the player's armies led by generals of the corps find them.
    bool LoadWithCorps(const std::string& saveName)
    {
        m_context->SetCorps(CGame(m_game.Kernel()).GetPlayerCorps());
        return Load(saveName);
    }

    CEntityMap& Map() const { return m_battle->GetWorld().map; }
    // The country played in the window: the battle's player, or the one chosen (a two-player
    // host's).
    CUnitCountry& Player() const
    {
        CEntityCountry& countries = m_battle->GetWorld().countries;
        return m_playerCountryId ? *countries.FindCountry(m_playerCountryId) : *countries.GetPlayerCountry();
    }
    void PlayAs(int countryId) { m_playerCountryId = countryId; }
    CEntityBattle& Battle() const { return *m_battle; }
    CKernel& Kernel() const { return m_game.Kernel(); }
    // A tap on the map lets the camera spring back into the map's comfortable bounds.
    void SettleAfterTap()
    {
        PlaceCamera();
        m_camera.SetSpringBack(true);
        for (int frame = 0; frame < 600 && m_camera.IsMoving(); ++frame)
            m_camera.Update(nullptr, 1.0f / 60);
        KeepCamera();
    }
    // The window resized: the camera follows the kernel's new design size as the battle screen's
    // does, keeping the middle of the view held in the map's bounds.
    void ResizeWindow(int width, int height)
    {
        PlaceCamera();
        m_game.ResizeWindow(width, height);
        const KernelSize design = m_game.Kernel().GetDesignSize();
        m_camera.FollowDesignSize(static_cast<float>(design.width), static_cast<float>(design.height));
        KeepCamera();
    }

    // The window point of the area's centre with the camera over the player's strongest army (or
    // where a resize left it), or brought to the focus area when one is given.
    std::pair<int, int> WindowPoint(const CUnitArea& area, const CUnitArea* focus = nullptr)
    {
        PlaceCamera();
        if (focus)
            m_camera.SetPosition(false, static_cast<float>(focus->GetCenterX()),
                                 static_cast<float>(focus->GetCenterY()));
        float x = static_cast<float>(area.GetCenterX());
        float y = static_cast<float>(area.GetCenterY());
        m_camera.ProjectToScreen(x, y);
        const KernelSize design = m_game.Kernel().GetDesignSize();
        const float designPerPoint = static_cast<float>(design.height) / static_cast<float>(m_game.WindowHeight());
        return {static_cast<int>(x / designPerPoint), static_cast<int>(y / designPerPoint)};
    }

private:
    struct CameraState {
        float x = 0;
        float y = 0;
        float zoom = 0;
    };

    // The camera as the battle screen sets it up at the window's size: over the strongest army, or
    // where a tap's spring back or a resize left it.
    void PlaceCamera()
    {
        const KernelSize design = m_game.Kernel().GetDesignSize();
        m_camera.SetDesignSize(static_cast<float>(design.width), static_cast<float>(design.height));
        m_camera.ResetViewport();
        CBattleMapView view(Map(), m_camera, m_resources, nullptr);
        view.SetUpCamera(true, 1);
        const CUnitArea* strongest = Map().GetArea(Player().GetStrongestArmyArea());
        const CameraState start{static_cast<float>(strongest->GetCenterX()),
                                static_cast<float>(strongest->GetCenterY()), 1.0f};
        const CameraState place = m_kept.value_or(start);
        m_camera.SetPositionAndZoom(place.x, place.y, place.zoom);
    }
    void KeepCamera() { m_kept = CameraState{m_camera.GetCenterX(), m_camera.GetCenterY(), m_camera.GetZoom()}; }

    CHeadlessGame m_game;
    int m_stageId = 0;
    int m_playerCountryId = 0;
    std::unique_ptr<CKernelGameContext> m_context;
    std::unique_ptr<CEntityBattle> m_battle;
    CEntityCamera m_camera;
    CCommonRes m_resources;
    std::optional<CameraState> m_kept;
};

// A stage without a tutorial (the first one runs its tutorial, played by the test below), by a
// player past the first tutorial, so the logo leads to the menu and the asked battle opens.
constexpr int kPlainStage = 3;
constexpr const char* kPlainStageName = "stage3";

} // namespace window_test
