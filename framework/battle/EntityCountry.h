#pragma once

#include "framework/battle/UnitCountry.h"

#include <memory>
#include <vector>

// The countries of the running battle in turn order and the turn cursor (the index of the
// country whose turn it is, -1 before the first turn).
class CEntityCountry {
public:
    CUnitCountry* AddCountry();
    int GetCountryCount() const { return int(m_countries.size()); }
    // Null outside 0..count - 1.
    CUnitCountry* GetCountry(int index) const;
    int GetCurrentIndex() const { return m_turnCursor; }
    // Ignored outside 0..count - 1.
    void SetCurrentIndex(int index);
    // Null while the cursor names no country.
    CUnitCountry* GetCurrentCountry() const { return GetCountry(m_turnCursor); }

private:
    std::vector<std::unique_ptr<CUnitCountry>> m_countries;
    int m_turnCursor = -1;
};
