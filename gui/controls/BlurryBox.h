#pragma once

#include "gui/elements/Element.h"

#include <memory>

class rkRenderTexture;
class rkSprite;

// A blurred, frozen copy of the screen behind a pop-up. At its first update after being built
// anew it draws what lies under the GUI (the scene painters of the GUI manager, and with "blurui"
// the screens and the GUI too) into a half-size picture, blurs that into a quarter-size one it
// keeps, and then shows the part of it behind its own rectangle, tinted and faded. The snapshot
// only draws: nothing is updated a second time.
class CBlurryBox : public CElement {
public:
    CBlurryBox();
    ~CBlurryBox() override;

    void Init(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    void Draw() override;
    void OnUpdate(float dt) override;

    // False once the snapshot has been attempted; clear it to have a new one taken.
    bool built = false;

    bool IsBlurUI() const { return m_blurUI; }
    void SetBlurUI(bool blur) { m_blurUI = blur; }
    rkRenderTexture* GetSnapshot() const { return m_snapshot.get(); }
    // Takes the snapshot now; false when a render texture could not be made.
    [[nodiscard]] bool TakeSnapshot();

private:
    // Draws the scene (and the UI) into the target, cleared first.
    void PaintScene(rkRenderTexture& target) const;

    std::unique_ptr<rkRenderTexture> m_snapshot;
    std::unique_ptr<rkSprite> m_sprite;
    bool m_blurUI = false;
};
