#pragma once

#include "framework/mapview/figures/MotionalElement.h"
#include "framework/mapview/figures/UnitArray.h"

#include <memory>

// A whole formation of an army kind in a form, at its full count.
class CMotionalArmy : public CMotionalElement {
public:
    CMotionalArmy();
    ~CMotionalArmy() override;

    void Draw() override;
    const CUnitArray* GetFormation() const { return m_formation.get(); }

private:
    void Build(const CMotionalFigure& figure) override;
    void Advance(float dt) override;

    CSoldierResources m_resources;
    uint32_t m_coat = CMotionalFigure::kDefaultCoat;
    std::unique_ptr<CUnitArray> m_formation;
};
