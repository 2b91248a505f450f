#pragma once

#include "framework/scenes/strategic/SceneFeatureMap.h"

// The two-player map ("SceneMultiplayer"): the two-player stages on the strategic map. Tapping a
// stage lets this machine host it (the country choice); the join button lists the hosts nearby.
class CSceneMultiplayer : public CSceneFeatureMap {
public:
    static constexpr float kMapWidth = 2548;
    static constexpr float kMapHeight = 1000;
    static constexpr int kStageLayer = 3;
    static constexpr float kStageSize = 50;

    CSceneMultiplayer() : CSceneFeatureMap("SceneMultiplayer") {}

    bool OnEntry(const CVarSet& args) override;
    void OnFeatureSelected(CKernel* kernel, IMapFeature* feature, IMapFeature* previous) override;

protected:
    void InitScene(CKernel* kernel) override;
};
