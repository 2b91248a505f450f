#pragma once

#include "gui/elements/Element.h"

// A screen's top element: it may pop in when shown (raising "form opened" when it comes to rest),
// darken everything behind it, and stop touches for what lies behind it.
class CForm : public CElement {
public:
    CForm();

    void Init(const CXmlNode& node) override;
    void Show() override;
    void Hide() override;
    bool IsModal() const override { return m_modal; }
    void BeginDraw() override;
    void EndDraw() override;
    void OnUpdate(float dt) override;
    virtual void SetTitle(const std::string& textKey) { SetText(textKey); }

    // Measure, arrange and place a tree at the resource size at once.
    static void UpdateLayout(CElement* element);

    bool IsOpening() const { return m_opening; }
    bool HasFade() const { return m_fade; }
    float GetFadeAlpha() const { return m_fadeAlpha; }
    float GetAnimScale() const { return m_animScale; }
    float GetAnimVelocity() const { return m_animVelocity; }

private:
    // The veil of the darkest other fading form under the manager, so a second veil does not
    // flash lighter.
    float DarkestOtherVeil() const;
    void SetViewScale(float sx, float sy) const;

    bool m_anim = false;
    bool m_opening = false;
    bool m_modal = false;
    bool m_fade = false;
    float m_fadeAlpha = 0.5f;
    float m_animScale = 1.0f;
    float m_animVelocity = 0;
};
