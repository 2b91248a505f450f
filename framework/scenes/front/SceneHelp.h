#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// The tips pop-up ("SceneHelp"): the game's numbered tips, one a row, every second row on a band.
class CSceneHelp : public CSceneFormBase {
public:
    static constexpr int kTipCount = 22;

    CSceneHelp() : CSceneFormBase("SceneHelp") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
};
