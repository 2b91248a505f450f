/*
 * Begin opens the record of a move, AddOwnerChange extends it, and Clear voids it so that later
 * owner changes are ignored.
 */
#include "framework/battle/map/MoveUndo.h"

void CMoveUndo::Begin(int startArea, int burning, int burningCountry, int burningRounds)
{
    m_owners.clear();
    m_start = startArea;
    // IsComplete stays false until SetEnd supplies the end area.
    m_end = -1;
    m_burning = burning;
    m_burningCountry = burningCountry;
    m_burningRounds = burningRounds;
    m_valid = true;
}

void CMoveUndo::AddOwnerChange(int areaId, int previousOwner)
{
    if (m_valid)
        m_owners.push_back({areaId, previousOwner});
}

void CMoveUndo::Clear()
{
    if (!m_valid)
        return;
    m_owners.clear();
    m_valid = false;
}
