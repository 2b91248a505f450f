#pragma once

#include "framework/mapview/figures/FormationFigure.h"

#include <functional>
#include <memory>
#include <vector>

class CPresentationRandom;
struct ArrayDef;
struct ArrayVariant;

// The soldier figures that show one army on the map: as many as its strength allows, standing in
// the slots of the formation for that many, drawn back to front, attacking one after another and
// falling one by one as the army loses hit points. Which figure falls is drawn from the
// presentation's own random stream, never the game's.
class CUnitArray {
public:
    // A new figure of the formation's motion set: its motion variant and facing.
    using FigureMaker = std::function<std::unique_ptr<IFormationFigure>(int variant, int direction)>;

    CUnitArray(const ArrayDef& formations, FigureMaker makeFigure, CPresentationRandom& random);
    ~CUnitArray();
    CUnitArray(const CUnitArray&) = delete;
    CUnitArray& operator=(const CUnitArray&) = delete;

    // The figures for the count, at once. A count outside 1..the formation's size is a fault of
    // the data: it is logged and held to that range.
    void Init(int count);
    // Up to the formation's size (none below 0). Fewer with animation: figures picked at random
    // fall and leave once faded, the others closing ranks then; without, the first living ones
    // leave at once.
    void SetSoldierCount(int count, bool animated);
    int GetSoldierCount() const { return m_soldierCount; }

    // Figures whose fall has faded are let go and the rest close ranks.
    void Update(float dt);
    void Draw();

    void SetPosition(bool onlyLiving, float x, float y, float uprightY);
    void SetDirection(int direction);
    void SetAlpha(float alpha);
    void SetScale(float scale);
    void SetColor(uint32_t color);
    // The i-th living figure attacks after the formation's i-th delay; only the first plays the
    // strike.
    void PlayAttack(int variant);
    // The living figures only, as every action below.
    void PlayDie();
    void FadeIn();
    void PlayMoveEnd();
    void PlayCheer();
    void PlaySelect();
    void PlayUnselect();
    // Every living figure moves; only the first is heard.
    void PlayMove(bool withSound);
    void SetAction(int action, int variant);

    bool IsEmpty() const { return m_figures.empty(); }
    IFormationFigure* FirstSoldier() const { return m_figures.empty() ? nullptr : m_figures.front().get(); }
    int GetAttackVariant() const { return m_attackVariant; }
    // Figures in the order they are drawn, the ones further back first.
    const std::vector<IFormationFigure*>& GetDrawOrder() const { return m_drawOrder; }
    // Living and falling figures in the order they were made.
    int GetFigureCount() const { return static_cast<int>(m_figures.size()); }
    IFormationFigure& GetFigure(int index) const { return *m_figures[static_cast<size_t>(index)]; }

private:
    // The slots of the formation for the living figures; the draw order follows.
    void Arrange();
    // The formation placing `count` figures (held to the ones defined).
    const ArrayVariant* Formation(int count) const;
    int LivingCount() const;
    template <typename Visit> void ForEachLiving(Visit&& visit);

    const ArrayDef& m_formations;
    FigureMaker m_makeFigure;
    CPresentationRandom& m_random;
    std::vector<std::unique_ptr<IFormationFigure>> m_figures;
    std::vector<IFormationFigure*> m_drawOrder;
    int m_soldierCount = 0;
    int m_direction = 1;
    int m_attackVariant = 0;
};
