#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/IGuiSystem.h"

#include <memory>

// The kernel system "GUISystem": starts the GUI manager over the kernel's screen metrics, layout
// file and texts, updates and draws it every frame, lays its roots out after every update and
// hands it the touches the kernel routes to the GUI.
class CGUISystem : public IEntity, public IGuiSystem {
public:
    CGUISystem();
    ~CGUISystem() override;

    bool Init(CKernel* kernel) override;
    // Every root goes, with the GUI's pictures, and the GUI manager itself.
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    void LayoutRoots(CKernel* kernel) override;
    bool DispatchTouch(int phase, int touchId, float x, float y) override;
    void SetEventReceiver(IEventReceiver* receiver) override;
    void PostNotification(int value) override;
    void OnScreenResized(CKernel* kernel) override;
    CGUIActionManager* GetActionManager() const override { return m_actions.get(); }
    std::string GetLayoutFault() const override;

private:
    std::unique_ptr<CGUIActionManager> m_actions;
};
