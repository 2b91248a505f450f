/*
 * Shows a whole formation in a form: Build gives a CUnitArray a factory for its soldiers, Advance
 * moves it in time and Draw places it at the element's centre. Advance runs only after Build, but
 * Draw may come earlier and then shows nothing.
 */
#include "framework/mapview/figures/MotionalArmy.h"

#include "framework/data/BattleDefRecords.h"
#include "gui/elements/GuiManager.h"
#include "gui/actions/PresentationRandom.h"

CMotionalArmy::CMotionalArmy()
{
    m_className = "MotionalArmy";
}

CMotionalArmy::~CMotionalArmy() = default;

void CMotionalArmy::Build(const CMotionalFigure& figure)
{
    // The factory below reads these through this, so they are kept as members; the figure itself
    // is a local of the caller's update.
    m_resources = figure.resources;
    m_coat = figure.coat;
    const MotionDef* motion = figure.motion;
    m_formation = std::make_unique<CUnitArray>(
        *figure.formation,
        [this, motion](int variant, int direction) -> std::unique_ptr<IFormationFigure> {
            auto soldier = std::make_unique<CUnitSoldier>(*motion, m_resources, variant, m_coat);
            soldier->SetDirection(direction);
            soldier->SetBaseScale(CGuiManager::GetUIScale());
            soldier->SetStandMode(false);
            return soldier;
        },
        *figure.resources.random);
    m_formation->Init(figure.formation->maxUnit);
}

void CMotionalArmy::Advance(float dt)
{
    m_formation->Update(dt);
}

void CMotionalArmy::Draw()
{
    if (!m_formation)
        return;
    m_formation->SetPosition(true, m_x, m_y, 0);
    m_formation->SetDirection(m_facing);
    m_formation->SetColor(m_tint);
    m_formation->Draw();
}
