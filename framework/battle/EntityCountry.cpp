/*
 * Appends countries and checks an index before using it.
 */
#include "framework/battle/EntityCountry.h"

CUnitCountry* CEntityCountry::AddCountry()
{
    // Each is allocated on its own, so pointers handed out earlier survive the list growing.
    m_countries.push_back(std::make_unique<CUnitCountry>());
    return m_countries.back().get();
}

CUnitCountry* CEntityCountry::GetCountry(int index) const
{
    if (index < 0 || index >= GetCountryCount())
        return nullptr;
    return m_countries[size_t(index)].get();
}

void CEntityCountry::SetCurrentIndex(int index)
{
    if (index >= 0 && index < GetCountryCount())
        m_turnCursor = index;
}
