#pragma once

#include "framework/battle/UnitArmy.h"

#include <memory>

// A building or city on an area, as far as the areas and the path search read it: its building
// setting's Type, whether it blocks passage, and the garrison army it owns. The building rules
// fill in the rest.
class CUnitBuilding {
public:
    // Armies cannot enter an area with a building of this type.
    static constexpr int BLOCKING_TYPE = 4;

    CUnitBuilding(int type, bool blocking) : m_type(type), m_blocking(blocking) {}

    int GetType() const { return m_type; }
    // Blocks passage by its type or its own flag.
    bool BlocksPassage() const { return m_type == BLOCKING_TYPE || m_blocking; }

    CUnitArmy* GetGarrison() const { return m_garrison.get(); }
    void SetGarrison(std::unique_ptr<CUnitArmy> garrison) { m_garrison = std::move(garrison); }

private:
    int m_type;
    bool m_blocking;
    std::unique_ptr<CUnitArmy> m_garrison;
};
