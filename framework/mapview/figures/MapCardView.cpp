/*
 * Passes a tactical card's animations and numbers on to the battle animations and the fight
 * numbers, turning whole coordinates into floats and asking for no delay; without a numbers object
 * the texts are dropped.
 */
#include "framework/mapview/figures/MapCardView.h"

#include "framework/kernel/IFightNumbers.h"
#include "framework/mapview/EntityAnimation.h"

CMapCardView::CMapCardView(CEntityAnimation& animations, IFightNumbers* numbers)
    : m_animations(animations), m_numbers(numbers)
{
}

void CMapCardView::PlayAnimation(const char* name, int x, int y)
{
    m_animations.PlayAnimation(name, static_cast<float>(x), static_cast<float>(y), 1, 0);
}

void CMapCardView::ShowNumber(const char* text, uint32_t color, int x, int y)
{
    if (m_numbers)
        m_numbers->AddFightNumber(text, color, static_cast<float>(x), static_cast<float>(y), 0);
}
