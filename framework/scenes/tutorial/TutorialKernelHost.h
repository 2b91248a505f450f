#pragma once

#include "framework/scenes/tutorial/TutorialPorts.h"

#include <cstddef>
#include <vector>

class CKernel;
class CSceneBase;

// The tutorial's host in the game: the kernel's screens, dialogue screen, sounds, the corps' lent
// generals and princesses and the progression entity "Progress".
class CKernelTutorialHost final : public ITutorialHost {
public:
    CKernelTutorialHost(CKernel& kernel, const CSceneBase* owner) : m_kernel(kernel), m_owner(owner) {}

    bool IsOwnerReady() const override;
    std::span<const TutorialScreen> GetScreens() const override;
    bool IsKnownScene(const std::string& name) const override;
    bool HasPendingSceneChange() const override;
    void OpenScene(const std::string& name) override;
    void CloseScene(const std::string& name) override;
    void ShowLoading(const std::string& name) override;
    bool IsTalkBusy() const override;
    void ShowTalk(int general, const std::vector<int>& textIds) override;
    void NextDialogue() override;
    void SetTalkPrompt(std::string_view textKey) override;
    void PlaySound(const char* name) override;
    void ClearLentCommanders() override;
    void LendGeneral(int id) override;
    void LendPrincess(int id) override;
    bool CompleteTutorial() override;

private:
    CKernel& m_kernel;
    const CSceneBase* m_owner = nullptr;
    // Refilled in place by every GetScreens: names and room stay from one frame to the next.
    mutable std::vector<TutorialScreen> m_screens;
    mutable size_t m_screenCount = 0;
};
