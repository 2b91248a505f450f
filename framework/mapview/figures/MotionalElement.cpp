/*
 * Builds and drives the troops of a form element from the ids in its layout node. Init reads the
 * ids, the first update with a usable soldier id resolves them and calls the subclass's Build, and
 * later updates call Advance. UpdateTransform keeps the centre at which the subclasses draw.
 */
#include "framework/mapview/figures/MotionalElement.h"

#include "framework/mapview/figures/MotionalArmy.h"
#include "framework/mapview/figures/MotionalSoldier.h"
#include "gui/layout/GuiCreatorBase.h"
#include "gui/elements/GuiManager.h"
#include "utility/RapidXml.h"

void CMotionalElement::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_soldierId = node.GetInt("soldierid", 0);
    m_countryId = node.GetInt("countryid", 0);
}

void CMotionalElement::OnUpdate(float dt)
{
    CElement::OnUpdate(dt);
    if (m_built) {
        Advance(dt);
        return;
    }
    // A soldier id below 1 is not a refusal: the element stays empty without logging.
    if (m_soldierId < 1 || m_refused)
        return;
    const CMotionalSources sources = m_sources ? *m_sources : CMotionalSources::FromKernel();
    const std::optional<CMotionalFigure> figure =
        CMotionalFigure::Resolve(sources, m_soldierId, m_countryId, GetClassName().c_str());
    if (!figure) {
        m_refused = true;
        return;
    }
    // The frame that builds does not move the figures yet.
    Build(*figure);
    m_built = true;
}

void CMotionalElement::UpdateTransform(float parentX, float parentY, bool force)
{
    CElement::UpdateTransform(parentX, parentY, force);
    const GuiRect& rect = GetAbsoluteRect();
    const float scale = CGuiManager::GetUIScale();
    // With x 100, width 50 and a UI scale of 2, the centre is (100 + 25) * 2 = 250.
    m_x = (rect.x + rect.w * 0.5f) * scale;
    m_y = (rect.y + rect.h * 0.5f) * scale;
}

void RegisterMotionalElements(CGuiCreatorBase& factory)
{
    // Every windowed kernel registers them; one entry per tag is enough.
    if (factory.IsRegistered("MotionalSoldier"))
        return;
    factory.Register<CMotionalSoldier>("MotionalSoldier");
    factory.Register<CMotionalArmy>("MotionalArmy");
}
