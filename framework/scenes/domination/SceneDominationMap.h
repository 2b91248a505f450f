#pragma once

#include "framework/scenes/strategic/SceneFeatureMap.h"

#include <cstdint>

class CEntityDomination;
struct CDominationCity;

// "SceneDominationMap": the domination mode's hub, the world map at half scale with a mark for
// every visible city. A tapped challenge city opens its stages ("SceneChallenge"); a tapped mission
// city pays its mission when the time is up ("SceneReward"), else opens it ("SceneMission").
// Missions are drawn when the server's time arrives (the device's clock without a server).
// Argument: optionally the id of the city to select and centre (a battle's city on the way back).
class CSceneDominationMap : public CSceneFeatureMap {
public:
    static constexpr float kMapWidth = 2548;
    static constexpr float kMapHeight = 1000;
    static constexpr int kCityLayer = 3;
    static constexpr float kCitySize = 50;

    CSceneDominationMap();
    ~CSceneDominationMap() override;

    bool OnEntry(const CVarSet& args) override;
    void OnServerTime(int64_t seconds) override;
    // Missions are drawn on the device's clock then, so that they come without a server.
    void OnServerTimeUnavailable() override;
    void OnFeatureSelected(CKernel* kernel, IMapFeature* newFeature, IMapFeature* previous) override;

    // The city tapped last; null once the selection is cleared.
    const CDominationCity* GetCurrentCity() const { return m_currentCity; }

protected:
    void InitScene(CKernel* kernel) override;

private:
    // Nothing is left to research: the technology reminder stops.
    static void OnEventCloseBlink(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    void OpenMissionCity(CKernel* kernel, CDominationCity& city);

    CEntityDomination* m_domination = nullptr;
    CDominationCity* m_currentCity = nullptr;
    // The city asked for on entry is chosen without opening anything.
    bool m_choosingOnEntry = false;
};
