#pragma once

#include "framework/mapview/figures/UnitArray.h"
#include "framework/mapview/figures/UnitSoldier.h"

#include <cstdint>
#include <functional>
#include <memory>

class CAnimationDefs;
class CBattleDefs;
class CCommonRes;
class CCountrySettings;
class CUnitArmy;
class rkEffect;
struct MotionDef;
struct StrengthDef;

// The soldier figures that show one army on the map: its formation of its kind's figures in its
// country's colour, as many as its hit points allow, walking, striking and falling.
class CArmyFigures {
public:
    // Where the figures come from; the animations and the random stream are shared by all armies.
    struct Sources {
        const CAnimationDefs* motions = nullptr;
        const CBattleDefs* formations = nullptr;
        CCommonRes* resources = nullptr;
        CEntityAnimation* animations = nullptr;
        CPresentationRandom* random = nullptr;
        // The countries' names name their insignia; without them the figures wear the art's own.
        const CCountrySettings* countries = nullptr;
        // The marches' sounds; none without.
        std::function<void(const char*)> sound;
    };

    // Null, logged, when the army's kind has no motion set, formation or soldier library: the
    // army is then shown by its icon.
    [[nodiscard]] static std::unique_ptr<CArmyFigures> Create(const CUnitArmy& army, const Sources& sources);
    // The soldiers the strength steps give for the hit points: the first step whose percentage
    // the hit points reach; -1 without a step. Never below 0.
    static int SoldierCount(const StrengthDef* strength, int hp, int maxHp);
    // The soldier library the motion set names, among the loaded ones; null when it is not.
    static const rkLibrary* SoldierLibrary(const CCommonRes& resources, const MotionDef& motion);
    // The figures of the motion set wear the army's country's insignia instead of the art's.
    static void WearInsignia(CSoldierResources& resources, const MotionDef& motion, const CUnitArmy& army,
                             const CCountrySettings* countries);

    // The dust a march on land raises.
    static constexpr const char* kDustEffect = "effect/effect_moving1.xml";

    CArmyFigures(const MotionDef& motion, const ArrayDef& formation, const CSoldierResources& resources,
                 uint32_t coatColor, CPresentationRandom& random);
    ~CArmyFigures();
    CArmyFigures(const CArmyFigures&) = delete;
    CArmyFigures& operator=(const CArmyFigures&) = delete;

    // As many soldiers as the army's hit points allow; with animate the surplus falls.
    void FollowHitPoints(const CUnitArmy& army, bool animate);
    // A land army at sea shows, moves and strikes as its transport ship when it has one.
    void GiveTransport(std::unique_ptr<CUnitSoldier> transport) { m_transport = std::move(transport); }
    void SetAtSea(bool atSea) { m_atSea = atSea; }
    bool ShowsTransport() const { return m_atSea && m_transport; }
    void Update(float dt);
    // The figures standing on the ground point (x, groundY), lifted to uprightY in the upright view.
    void Draw(float x, float groundY, float uprightY, float alpha);
    void SetDirection(int direction);
    void PlayAttack(int variant);
    void PlayMove();
    // The march's dust stops rising; what rose settles on its own.
    void PlayMoveEnd();
    // The marchers' ground point: on land the dust rises there and trails behind them, at sea it
    // stops.
    void FollowMarch(float x, float y);
    // The dust flat on the map, in the map's main view.
    void DrawDust() const;
    const rkEffect* GetDust() const { return m_dust.get(); }
    void PlayDie();

    // The attack of the acting figure (the transport at sea, else the first standing soldier):
    // seconds until it ends, and whether its blow has landed (or it is not attacking); 0 and
    // false without one.
    float GetAttackDuration() const;
    bool IsAttackHitReached() const;
    // The motion set of the acting figures.
    const MotionDef& GetMotion() const;
    const CUnitArray& GetFormation() const { return m_formation; }

private:
    const CUnitSoldier* Leader() const;
    const CUnitSoldier* Acting() const;

    const MotionDef& m_motion;
    CSoldierResources m_resources;
    uint32_t m_coatColor = 0;
    CUnitArray m_formation;
    std::unique_ptr<CUnitSoldier> m_transport;
    std::unique_ptr<rkEffect> m_dust;
    bool m_marching = false;
    bool m_atSea = false;
};
