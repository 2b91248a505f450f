#pragma once

#include "framework/scenes/battlepopups/SceneGameOver.h"

// "SceneFailure": the lost battle's game-over animation, then its close button.
class CSceneFailure : public CSceneGameOver {
public:
    CSceneFailure() : CSceneGameOver("SceneFailure") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
};
