#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// The connecting overlay "SceneConnect": shown while a server request has been on its way for a
// second; its text pulses until the network system (or the coupon screen) closes it.
class CSceneConnect : public CSceneFormBase {
public:
    CSceneConnect() : CSceneFormBase("SceneConnect") {}

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // The overlay stays until the request ends.
    bool OnBack(CKernel*) override { return true; }
};
