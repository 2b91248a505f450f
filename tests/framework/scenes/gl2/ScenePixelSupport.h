#pragma once

#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gl/OffscreenSuite.h"
#include "tests/support/gl/GLTestContext.h"

#include <gtest/gtest.h>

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

// Points the game's files at the bundle and the documents folder, with the system's fonts for the
// texts; LetGoOfBundle undoes it.
void UseBundleWithSystemFonts(const TempDirectory& documents);
void LetGoOfBundle();

// A suite that draws the game's screens into an offscreen frame of its own size. SetUp calls
// StartDrawing (under ASSERT_NO_FATAL_FAILURE, as it fails without a context); TearDown lets the
// test's own holders of the kernel go after ReleaseAllEntities, then calls StopDrawing.
template <int Width, int Height> class DrawingSuite : public OffscreenSuite<Width, Height> {
protected:
    void StartDrawing(std::function<void(CSceneManager&)> moreScenes = {})
    {
        ASSERT_NE(this->s_context, nullptr) << "no offscreen OpenGL ES 2 context";
        UseBundleWithSystemFonts(m_documents);
        m_kernel = StartDrawingKernel(Width, Height, std::move(moreScenes));
    }
    void StopDrawing()
    {
        m_kernel.reset();
        LetGoOfBundle();
    }

    std::vector<uint8_t> Frame(float dt = 1.0f / 60)
    {
        this->s_context->BindFrame();
        m_kernel->Update(dt);
        m_kernel->Render();
        return this->s_context->ReadPixels();
    }
    // Frames until the screens and their pop-up animations have settled; the last is saved.
    std::vector<uint8_t> Settle(const char* name, int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
        std::vector<uint8_t> frame = Frame();
        SaveFrame(name, frame, Width, Height);
        return frame;
    }
    float Scale() const { return float(Width) / float(m_kernel->GetDesignSize().width); }
    // The frame's pixel at a share of an element's box (the GUI's design units are drawn smaller).
    Pixel At(const std::vector<uint8_t>& frame, const CElement& element, float fx, float fy) const
    {
        const GuiRect& box = element.GetAbsoluteRect();
        return PixelAt(frame, Width, int((box.x + box.w * fx) * Scale()), int((box.y + box.h * fy) * Scale()));
    }

    TempDirectory m_documents;
    std::unique_ptr<CKernel> m_kernel;
};

constexpr int kPixelWidth = 1024;
constexpr int kPixelHeight = 640;

// A kernel with the game's drawing systems over the bundle and the game's screens, over a sample
// sheet of controls ("TestBackdrop"), drawing into an offscreen frame of a tablet's layout: 1440 x
// 900 design units drawn at 1024 x 640 pixels.
class ScenePixels : public DrawingSuite<kPixelWidth, kPixelHeight> {
protected:
    void SetUp() override;
    void TearDown() override { StopDrawing(); }

    std::vector<uint8_t> Settle(const char* name, int frames = 60)
    {
        return DrawingSuite::Settle(name, frames);
    }
    CSceneFormBase* Top() const { return static_cast<CSceneFormBase*>(m_kernel->GetTopScene()); }
    // A point of an element in the frame: the GUI's units are design units, drawn smaller.
    Pixel At(const std::vector<uint8_t>& frame, const CElement* element, float fx, float fy) const;
    static bool IsPaper(Pixel p) { return p.r > 190 && p.r > p.b + 15; }
};
