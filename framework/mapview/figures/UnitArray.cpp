/*
 * Keeps the group of figures that stands for one army and passes each order on to them.
 * SetSoldierCount makes or removes figures, and Arrange then gives the living ones their formation
 * slots and rebuilds the draw list. A figure told to die stays owned here, out of the count of the
 * living, until Update finds it faded and erases it. The draw list holds plain pointers into the
 * owned figures, so an erase has to be followed by Arrange before the next Draw.
 */
#include "framework/mapview/figures/UnitArray.h"

#include "framework/data/BattleDefRecords.h"
#include "gui/actions/PresentationRandom.h"
#include "utility/Log.h"

#include <algorithm>

CUnitArray::CUnitArray(const ArrayDef& formations, FigureMaker makeFigure, CPresentationRandom& random)
    : m_formations(formations), m_makeFigure(std::move(makeFigure)), m_random(random)
{
}

CUnitArray::~CUnitArray() = default;

void CUnitArray::Init(int count)
{
    // Starting from no figures and a count of 0 makes SetSoldierCount fill the slots from the
    // first one on.
    m_figures.clear();
    m_drawOrder.clear();
    m_soldierCount = 0;
    m_direction = 1;
    m_attackVariant = 0;
    // An army always shows at least one figure and never more than its formation places.
    const int largest = std::max(m_formations.maxUnit, 1);
    if (count < 1 || count > largest) {
        LogError("formation \"%s\": %d soldiers asked, it places 1 to %d", m_formations.name.c_str(), count,
                 largest);
    }
    SetSoldierCount(std::clamp(count, 1, largest), false);
}

// Variants are stored by count, so the one for 3 figures is at index 2. With 5 defined, a count of
// 8 gets index 4 and a count of 0 gets index 0; null comes back when none is defined.
const ArrayVariant* CUnitArray::Formation(int count) const
{
    const int defined = static_cast<int>(m_formations.variants.size());
    if (defined == 0)
        return nullptr;
    return &m_formations.variants[static_cast<size_t>(std::clamp(count, 1, defined) - 1)];
}

int CUnitArray::LivingCount() const
{
    return static_cast<int>(
        std::count_if(m_figures.begin(), m_figures.end(), [](const auto& figure) { return !figure->IsDying(); }));
}

template <typename Visit> void CUnitArray::ForEachLiving(Visit&& visit)
{
    for (const std::unique_ptr<IFormationFigure>& figure : m_figures) {
        if (!figure->IsDying())
            visit(*figure);
    }
}

// Compares the wanted count with the last one set, not with the size of m_figures, which may still
// include falling figures. The same count again changes nothing.
void CUnitArray::SetSoldierCount(int count, bool animated)
{
    const int target = std::clamp(count, 0, std::max(m_formations.maxUnit, 0));
    if (target == m_soldierCount)
        return;
    if (target > m_soldierCount) {
        const ArrayVariant* formation = Formation(target);
        // New figures take the motion variant of their slot in the larger formation, or 0 when it
        // lists none. A maker that returns null leaves the group one figure short.
        for (int slot = m_soldierCount; slot < target; ++slot) {
            const bool known = formation && slot < static_cast<int>(formation->motionIdx.size());
            if (std::unique_ptr<IFormationFigure> figure =
                    m_makeFigure(known ? formation->motionIdx[static_cast<size_t>(slot)] : 0, m_direction))
                m_figures.push_back(std::move(figure));
        }
        Arrange();
    } else if (animated) {
        for (int fallen = 0; fallen < m_soldierCount - target; ++fallen) {
            const int living = LivingCount();
            if (living == 0)
                break;
            // With 4 living figures a draw of 0.6 gives 2, so the third living one falls. The
            // upper bound keeps the pick valid should the product round up to the living count.
            int pick = std::min(static_cast<int>(m_random.NextFloat() * static_cast<float>(living)), living - 1);
            for (const std::unique_ptr<IFormationFigure>& figure : m_figures) {
                if (!figure->IsDying() && pick-- == 0) {
                    figure->PlayDie();
                    break;
                }
            }
        }
    } else {
        // Falling figures are neither counted nor erased here. With 5 living and a target of 3,
        // the first two living ones go and a fall already under way plays on.
        int excess = LivingCount() - target;
        m_figures.erase(std::remove_if(m_figures.begin(), m_figures.end(),
                                       [&excess](const std::unique_ptr<IFormationFigure>& figure) {
                                           if (excess <= 0 || figure->IsDying())
                                               return false;
                                           --excess;
                                           return true;
                                       }),
                        m_figures.end());
        Arrange();
    }
    m_soldierCount = target;
}

void CUnitArray::Arrange()
{
    // The formation follows the number still living. Falling figures get no slot and keep their
    // old offset, so they go down where they stood.
    const ArrayVariant* formation = Formation(std::clamp(LivingCount(), 1, std::max(m_formations.maxUnit, 1)));
    size_t slot = 0;
    ForEachLiving([&](IFormationFigure& figure) {
        const bool placed = formation && slot < formation->points.size();
        figure.SetOffset(placed ? static_cast<float>(formation->points[slot].x) : 0,
                         placed ? static_cast<float>(formation->points[slot].y) : 0);
        ++slot;
    });
    m_drawOrder.clear();
    for (const std::unique_ptr<IFormationFigure>& figure : m_figures)
        m_drawOrder.push_back(figure.get());
    // A smaller offset is further back and is drawn first. The stable sort keeps figures on the
    // same row in the order they were made, so they don't swap places between calls.
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(), [](const IFormationFigure* a, const IFormationFigure* b) {
        return a->GetOffsetY() < b->GetOffsetY();
    });
}

void CUnitArray::Update(float dt)
{
    for (const std::unique_ptr<IFormationFigure>& figure : m_figures)
        figure->Update(dt);
    // Ranks close once a fallen figure is gone, not when it starts to fall, so the slots are dealt
    // out again just when the size changed.
    const size_t before = m_figures.size();
    m_figures.erase(
        std::remove_if(m_figures.begin(), m_figures.end(),
                       [](const std::unique_ptr<IFormationFigure>& figure) { return figure->IsFadedOut(); }),
        m_figures.end());
    if (m_figures.size() != before)
        Arrange();
}

void CUnitArray::Draw()
{
    for (IFormationFigure* figure : m_drawOrder)
        figure->Draw();
}

void CUnitArray::SetPosition(bool onlyLiving, float x, float y, float uprightY)
{
    for (const std::unique_ptr<IFormationFigure>& figure : m_figures) {
        if (!onlyLiving || !figure->IsDying())
            figure->SetPosition(x, y, uprightY);
    }
}

void CUnitArray::SetDirection(int direction)
{
    // Remembered for figures that SetSoldierCount makes later, so reinforcements face the same way
    // as the rest.
    m_direction = direction;
    ForEachLiving([direction](IFormationFigure& figure) { figure.SetDirection(direction); });
}

void CUnitArray::SetAlpha(float alpha)
{
    for (const std::unique_ptr<IFormationFigure>& figure : m_figures)
        figure->SetAlpha(alpha);
}

void CUnitArray::SetScale(float scale)
{
    for (const std::unique_ptr<IFormationFigure>& figure : m_figures)
        figure->SetViewScale(scale);
}

void CUnitArray::SetColor(uint32_t color)
{
    for (const std::unique_ptr<IFormationFigure>& figure : m_figures)
        figure->SetColor(color);
}

void CUnitArray::PlayAttack(int variant)
{
    m_attackVariant = variant;
    // Delays come from the formation for the living figures, counted in the same order in which
    // Arrange gave them slots. A figure beyond the listed delays strikes at once.
    const ArrayVariant* formation = Formation(LivingCount());
    size_t index = 0;
    ForEachLiving([&](IFormationFigure& figure) {
        const bool timed = formation && index < formation->attackDelay.size();
        figure.PlayAttack(variant, timed ? formation->attackDelay[index] : 0.0f, index == 0);
        ++index;
    });
}

void CUnitArray::PlayDie()
{
    ForEachLiving([](IFormationFigure& figure) { figure.PlayDie(); });
}

void CUnitArray::FadeIn()
{
    ForEachLiving([](IFormationFigure& figure) { figure.FadeIn(); });
}

void CUnitArray::PlayMoveEnd()
{
    ForEachLiving([](IFormationFigure& figure) { figure.PlayMoveEnd(); });
}

void CUnitArray::PlayCheer()
{
    SetAction(IFormationFigure::CHEER, 0);
}

void CUnitArray::PlaySelect()
{
    ForEachLiving([](IFormationFigure& figure) { figure.PlaySelect(); });
}

void CUnitArray::PlayUnselect()
{
    ForEachLiving([](IFormationFigure& figure) { figure.PlayUnselect(); });
}

void CUnitArray::PlayMove(bool withSound)
{
    bool first = true;
    ForEachLiving([&](IFormationFigure& figure) {
        figure.PlayMove(withSound && first);
        first = false;
    });
}

void CUnitArray::SetAction(int action, int variant)
{
    ForEachLiving([action, variant](IFormationFigure& figure) { figure.SetAction(action, variant); });
}
