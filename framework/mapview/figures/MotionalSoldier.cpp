/*
 * Shows one soldier figure in a form: Init reads its scale, Build makes the figure, and Draw sets
 * its place, size, direction and colour afresh each time.
 */
#include "framework/mapview/figures/MotionalSoldier.h"

#include "gui/elements/GuiManager.h"
#include "utility/RapidXml.h"

CMotionalSoldier::CMotionalSoldier()
{
    m_className = "MotionalSoldier";
}

CMotionalSoldier::~CMotionalSoldier() = default;

void CMotionalSoldier::Init(const CXmlNode& node)
{
    CMotionalElement::Init(node);
    m_scale = node.GetFloat("scale", 1.0f);
}

void CMotionalSoldier::Build(const CMotionalFigure& figure)
{
    m_soldier = std::make_unique<CUnitSoldier>(*figure.motion, figure.resources, 0, figure.coat);
    // The UI scale is taken once, at building, while the layout's scale is applied separately in
    // Draw.
    m_soldier->SetBaseScale(CGuiManager::GetUIScale());
    m_soldier->SetStandMode(false);
}

void CMotionalSoldier::Advance(float dt)
{
    m_soldier->Update(dt);
}

void CMotionalSoldier::Draw()
{
    if (!m_soldier)
        return;
    m_soldier->SetPosition(m_x, m_y, 0);
    m_soldier->SetViewScale(m_scale);
    m_soldier->SetDirection(m_facing);
    m_soldier->SetColor(m_tint);
    m_soldier->Draw();
}
