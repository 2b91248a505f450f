#pragma once

#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gl/OffscreenSuite.h"
#include "tests/support/gl/GLTestContext.h"

#include <functional>
#include <memory>
#include <vector>

class CSceneManager;

// The game's own kernel with its drawing systems over the bundle (see StartScreenTestKernel),
// started at the frame's size, with the game's screens plus any the test adds.
std::unique_ptr<CKernel> StartDrawingKernel(int width, int height, std::function<void(CSceneManager&)> moreScenes = {});
// A new player's first strategic map opens the version reward's claim over it: closes it as its
// button does. False when none was open.
bool CloseVersionRewardClaim(CKernel& kernel);

constexpr int kPixelWidth = 1024;
constexpr int kPixelHeight = 640;

// A kernel with the game's drawing systems over the bundle and the game's screens, over a sample
// sheet of controls ("TestBackdrop"), drawing into an offscreen frame of a tablet's layout: 1440 x
// 900 design units drawn at 1024 x 640 pixels.
class ScenePixels : public OffscreenSuite<kPixelWidth, kPixelHeight> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<uint8_t> Frame(float dt = 1.0f / 60);
    // Frames until the screens and their pop-up animations have settled; the last is saved.
    std::vector<uint8_t> Settle(const char* name, int frames = 60);
    CSceneFormBase* Top() const { return static_cast<CSceneFormBase*>(m_kernel->GetTopScene()); }
    // A point of an element in the frame: the GUI's units are design units, drawn smaller.
    Pixel At(const std::vector<uint8_t>& frame, const CElement* element, float fx, float fy) const;
    static bool IsPaper(Pixel p) { return p.r > 190 && p.r > p.b + 15; }

    TempDirectory m_documents;
    std::unique_ptr<CKernel> m_kernel;
};
