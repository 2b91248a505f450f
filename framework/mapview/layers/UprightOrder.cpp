/*
 * Chains each cell's objects in the order they are added; Arrange uses up the heads, so Begin must
 * run before each new filling.
 */
#include "framework/mapview/layers/UprightOrder.h"

void CUprightOrder::Begin(int cellCount)
{
    m_objects.clear();
    m_heads.assign(static_cast<size_t>(cellCount), INT_MAX);
    m_tails.assign(static_cast<size_t>(cellCount), -1);
}

int CUprightOrder::Add(int cell, int sheet)
{
    const int index = GetCount();
    m_objects.push_back({cell, sheet, -1});
    const auto at = static_cast<size_t>(cell);
    // A tail of -1 means the cell is still empty.
    if (m_tails[at] < 0)
        m_heads[at] = index;
    else
        m_objects[static_cast<size_t>(m_tails[at])].nextInCell = index;
    m_tails[at] = index;
    return index;
}
