#pragma once

#include "framework/mapview/figures/MotionalElement.h"

#include <memory>

// One soldier figure of an army kind in a form, at the layout's "scale".
class CMotionalSoldier : public CMotionalElement {
public:
    CMotionalSoldier();
    ~CMotionalSoldier() override;

    void Init(const CXmlNode& node) override;
    void Draw() override;
    const CUnitSoldier* GetSoldier() const { return m_soldier.get(); }

private:
    void Build(const CMotionalFigure& figure) override;
    void Advance(float dt) override;

    std::unique_ptr<CUnitSoldier> m_soldier;
    float m_scale = 1;
};
