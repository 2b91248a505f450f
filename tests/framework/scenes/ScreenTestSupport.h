#pragma once

#include "framework/kernel/IRewardedVideoBridge.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/SceneTmpForm.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What the stand-in screens saw, in order, as "what:screen" lines.
using ScreenLog = std::vector<std::string>;

// A stand-in screen: a pop-up that loads the layout it is told, answers "btn_a" clicks and
// message-box answers, and records its life.
class CRecordingScreen : public CSceneTmpForm {
public:
    CRecordingScreen(std::string name, std::string layoutId, ScreenLog& log)
        : CSceneTmpForm(std::move(name)), m_layoutId(std::move(layoutId)), m_log(log)
    {
    }
    ~CRecordingScreen() override;

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string& poppedName) override;
    void OnLoadingFinished() override;
    bool BlockInputWhileBusy(CKernel*) override { return blockWhileBusy; }

    bool blockWhileBusy = true;

private:
    static void GuiEvent_OnBtnA(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void RecordAnswer(const char* value);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnCancelled(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnAnimationEnd(CKernel* kernel, CElement* sender, CSceneBase* scene);

    std::string m_layoutId;
    ScreenLog& m_log;
};

// Rewarded videos offered and ready when the test says so; showing one does nothing by itself.
class FakeVideoBridge : public IRewardedVideoBridge {
public:
    FakeVideoBridge(const bool& ready, const bool& offered) : m_ready(ready), m_offered(offered) {}
    void SetRewardedVideoDelegate(rkRewardedVideoDelegate*) override {}
    void RemoveRewardedVideoDelegate() override {}
    void LoadRewardedVideo() override {}
    void ShowRewardedVideo(const char*) override { ++shown; }
    bool IsRewardedVideoReady() const override { return m_ready; }
    bool IsRewardedVideoOffered() const override { return m_offered; }

    static inline int shown = 0;

private:
    const bool& m_ready;
    const bool& m_offered;
};

// The game's own kernel (see StartScreenTestKernel) on the built bundle, with the GUI over a
// recording device and without the systems that draw through GL; its ad service shows fake videos.
// Stand-in screens: "TestMenu", "TestPopup", "TestPopupTwo" and "ScenePurchase" load
// "frm_test_popup" (with the pop-up parts), "SceneBattle" loads "frm_test_plain" (without them).
// The test names stay clear of the game's screens; the shop and the battle stand in for screens
// the helpers open by name until those are built.
class ScreenTest : public testing::Test {
protected:
    ScreenTest();
    ~ScreenTest() override;

    // The names the stand-ins answer to.
    static bool IsStandIn(const std::string& name);

    CSceneBase* Open(const std::string& name);
    // Opens the screens and applies the openings.
    void OpenAll(std::initializer_list<const char*> names);
    void Frame(float dt = 1.0f / 60);
    // Frames until the loading screen is gone (at most ten seconds of them).
    void FinishLoading();
    // The notification of a click raised by the top screen's control, through the GUI.
    void Click(const std::string& controlId);
    std::vector<std::string> OpenNames() const;
    // A new player's first strategic map opens the version reward's claim over it: closed as its
    // button closes it, so that the map takes the clicks. False when none was open.
    bool CloseVersionRewardClaim();
    // The lines of the log that start with the prefix, without it.
    std::vector<std::string> Seen(const std::string& prefix) const;
    static CElement* Control(const CSceneBase* scene, const std::string& id);

    RecordingGraphics m_graphics;
    TempDirectory m_documents;
    LogCapture m_logCapture;
    ScreenLog m_log;
    bool m_videoReady = false;
    // Off, as on the platforms the game ships on.
    bool m_videosOffered = false;
    std::unique_ptr<CKernel> m_kernel;
};
