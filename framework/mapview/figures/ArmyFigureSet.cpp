/*
 * Matches soldier figures to the armies on the map by marking and sweeping. Each Update takes a
 * new frame number, walks the areas and stamps the armies it finds, then drops the entries without
 * that stamp and advances the rest. Follow compares an army with what its entry remembers and
 * passes on only the differences, so animations start once per change and not every frame.
 */
#include "framework/mapview/figures/ArmyFigureSet.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"

CArmyFigureSet::CArmyFigureSet(CEntityMap& map, const CArmyFigures::Sources& sources)
    : m_map(map), m_sources(sources)
{
}

CArmyFigureSet::~CArmyFigureSet() = default;

CArmyFigures* CArmyFigureSet::Find(const CUnitArmy& army) const
{
    const auto found = m_entries.find(&army);
    return found == m_entries.end() ? nullptr : found->second.figures.get();
}

void CArmyFigureSet::Follow(const CUnitArmy* army, Pose pose)
{
    if (!army)
        return;
    Entry& entry = m_entries[army];
    // A fresh entry has seen 0. The setting and owner are compared too, because a new army can
    // turn up at the address of an old one. The new entry starts out Standing, so a walking or
    // falling pose is still played further down.
    if (entry.seen == 0 || entry.setting != army->GetSetting() || entry.owner != army->GetOwner()) {
        entry = Entry{CArmyFigures::Create(*army, m_sources), army->GetSetting(), army->GetOwner(), army->GetHP(),
                      army->GetDirection(), Pose::Standing, m_frame};
    }
    entry.seen = m_frame;
    CArmyFigures* figures = entry.figures.get();
    // The entry stays even without figures, so a failed Create is not repeated and logged every
    // frame.
    if (!figures)
        return;
    if (entry.hp != army->GetHP()) {
        entry.hp = army->GetHP();
        figures->FollowHitPoints(*army, true);
    }
    figures->SetAtSea(army->IsTransportedAtSea());
    if (entry.direction != army->GetDirection()) {
        entry.direction = army->GetDirection();
        figures->SetDirection(entry.direction);
    }
    // Starting the same pose again each frame would keep an animation at its beginning.
    if (entry.pose == pose)
        return;
    if (pose == Pose::Falling)
        figures->PlayDie();
    else if (pose == Pose::Walking)
        figures->PlayMove();
    else if (entry.pose == Pose::Walking)
        figures->PlayMoveEnd();
    entry.pose = pose;
}

void CArmyFigureSet::FollowArea(const CUnitArea& area)
{
    Follow(area.GetArmy(), Pose::Standing);
    Follow(area.GetDraftedArmy(), Pose::Standing);
    Follow(area.GetIncomingArmy(), Pose::Walking);
    // This comes after Follow, which has started the march; FollowMarch does nothing for figures
    // that are not marching.
    if (const CUnitArmy* walker = area.GetIncomingArmy()) {
        if (CArmyFigures* figures = Find(*walker))
            figures->FollowMarch(static_cast<float>(area.GetCenterX()) + area.GetWalkOffsetX(),
                                 static_cast<float>(area.GetCenterY()) + area.GetWalkOffsetY());
    }
    Follow(area.GetDyingArmy(), Pose::Falling);
}

void CArmyFigureSet::Update(float dt)
{
    // 0 marks an entry never seen.
    m_frame = m_frame == UINT32_MAX ? 1 : m_frame + 1;
    for (int id = 0; id < m_map.GetNumAreas(); ++id) {
        if (const CUnitArea* area = m_map.GetArea(id))
            FollowArea(*area);
    }
    // The sweep comes before the figures advance. The keys of gone armies may point to freed
    // memory, so they are never dereferenced here, only the entries are read.
    std::erase_if(m_entries, [this](const auto& item) { return item.second.seen != m_frame; });
    for (auto& [army, entry] : m_entries) {
        if (entry.figures)
            entry.figures->Update(dt);
    }
}

void CArmyFigureSet::DrawDust() const
{
    for (const auto& [army, entry] : m_entries) {
        if (entry.figures)
            entry.figures->DrawDust();
    }
}

void CArmyFigureSet::ResetArmyFormations(const CUnitCountry& country)
{
    // Through the areas: only armies that are still there are looked at.
    for (int id = 0; id < m_map.GetNumAreas(); ++id) {
        const CUnitArea* area = m_map.GetArea(id);
        const CUnitArmy* army = area ? area->GetArmy() : nullptr;
        // Another country's army, or an area without one, falls through to end() and is skipped.
        // Drafted, incoming and dying armies are left as they are.
        const auto found = army && army->GetOwner() == &country ? m_entries.find(army) : m_entries.end();
        if (found == m_entries.end() || !found->second.figures)
            continue;
        found->second.figures = CArmyFigures::Create(*army, m_sources);
        // The new figures stand, so the remembered pose must say so too; otherwise the next walk
        // could be taken for one already playing.
        found->second.pose = Pose::Standing;
    }
}
