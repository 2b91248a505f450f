/*
 * Plays a form's pop and veil and turns them into drawing state. Show starts the pop, OnUpdate
 * advances scale and veil, BeginDraw applies both and EndDraw resets the view. Forms are linked
 * through the manager's root list: one that pops in takes its first veil from its siblings there.
 */
#include "gui/elements/Form.h"

#include "core/graphics/rkGraphics.h"
#include "gui/elements/GuiManager.h"
#include "utility/RapidXml.h"

#include <algorithm>

namespace {

constexpr float kVeilAlpha = 0.5f;
constexpr float kVeilRate = 3.0f;       // per second
constexpr float kPopStartScale = 1.07f;
constexpr float kPopPeakScale = 1.08f;
constexpr float kPopVelocity = 2.0f;    // scale per second on the way up

} // namespace

CForm::CForm()
{
    m_className = "Form";
}

void CForm::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_animVelocity = 0;
    m_opening = false;
    m_fadeAlpha = kVeilAlpha;
    m_animScale = 1.0f;
    m_anim = node.GetBool("anim", false);
    m_modal = node.GetBool("modal", false);
    m_fade = node.GetBool("fade", false);
    m_sound = node.GetString("sound", "sfx_pop.wav");
}

float CForm::DarkestOtherVeil() const
{
    float darkest = 0;
    if (!CGuiManager::HasInstance())
        return darkest;
    for (CElement* root = CGuiManager::Instance()->GetFirstChild(); root; root = root->GetNextSibling()) {
        const auto* form = dynamic_cast<const CForm*>(root);
        if (form && form != this && form->m_fade)
            darkest = std::max(darkest, form->m_fadeAlpha);
    }
    return darkest;
}

void CForm::Show()
{
    // m_opening stays set after the pop has come to rest, until Hide clears it, so a second Show
    // without a Hide does not replay the pop and just puts the veil at full.
    if (m_anim && !m_opening) {
        CElement::Show();
        m_animVelocity = kPopVelocity;
        m_opening = true;
        m_animScale = kPopStartScale;
        m_fadeAlpha = DarkestOtherVeil();
    } else {
        CElement::Show();
        m_fadeAlpha = kVeilAlpha;
    }
}

void CForm::Hide()
{
    CElement::Hide();
    if (m_anim)
        m_opening = false;
}

void CForm::OnUpdate(float dt)
{
    if (!m_anim)
        return;
    // Comes before the rest test because the veil outlasts the pop: 0 to 0.5 takes about 0.17 s.
    if (m_fadeAlpha < kVeilAlpha)
        m_fadeAlpha = std::min(kVeilAlpha, m_fadeAlpha + kVeilRate * dt);
    if (m_animVelocity == 0)
        return;
    m_animScale += m_animVelocity * dt;
    // The climb from 1.07 to 1.08 lasts 5 ms, so a 16 ms frame is clamped to the peak at once; the
    // return runs at -1 per second, about 80 ms.
    if (m_animVelocity > 0 && m_animScale >= kPopPeakScale) {
        m_animScale = kPopPeakScale;
        m_animVelocity = -0.5f * m_animVelocity;
    } else if (m_animVelocity < 0 && m_animScale <= 1.0f) {
        m_animScale = 1.0f;
        m_animVelocity = 0;
        CGuiManager::PlaySound(m_sound);
        Notify(GUI_NOTIFY_FORM_OPENED, 0);
    }
}

void CForm::SetViewScale(float sx, float sy) const
{
    // The offset keeps the form's centre in place: with centre 100 and scale 2 it is 50, and (100
    // - 50) * 2 is 100 again.
    const float cx = m_screen.x + m_screen.w / 2;
    const float cy = m_screen.y + m_screen.h / 2;
    rkGraphics::GetInstance().SetViewTransform((1 - 1 / sx) * cx, (1 - 1 / sy) * cy, sx, sy);
}

void CForm::BeginDraw()
{
    // Filled before the view is scaled, so the pop does not scale the veil.
    if (m_fade)
        rkGraphics::GetInstance().FillScreen(m_fadeAlpha);
    if (m_anim)
        SetViewScale(m_animScale, m_animScale);
    if (m_scaleX != 1 || m_scaleY != 1)
        SetViewScale(m_scaleX, m_scaleY);
}

void CForm::EndDraw()
{
    if (m_anim || m_scaleX != 1 || m_scaleY != 1)
        rkGraphics::GetInstance().SetViewTransform(0, 0, 1, 1);
}

void CForm::UpdateLayout(CElement* element)
{
    const GuiSize size = CGuiManager::GetResourceSize();
    element->Measure(size);
    element->Arrange(size, false);
    element->UpdateTransform(0, 0, false);
}
