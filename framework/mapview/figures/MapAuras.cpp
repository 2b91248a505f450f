/*
 * Keeps one record per army and building found on the map and draws their effect sequences where
 * the caller asks. Update stamps each record it meets with the current frame number, remakes a
 * sequence when the buff, morale or setting behind it changed, drops records without the new stamp
 * and then advances the rest. Drawing and finding only look up what the last Update left, so an
 * object not yet followed shows nothing.
 */
#include "framework/mapview/figures/MapAuras.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/CountryRecords.h"

#include <string>
#include <utility>

namespace {

// The morale sign floats over the army's right shoulder.
constexpr float kMoraleX = 15, kMoraleHeight = -25;
// Morale at or below this shows the confusion sign: -2 still gives "morale -2", while -3 and -4
// both give "confusion".
constexpr int kConfusion = -3;

// The sequence is placed at every draw, since a newly loaded one has x and y at zero and the owner
// may have moved.
void DrawAura(CEffectSequence* effect, float x, float height, float depth, int layer)
{
    if (!effect)
        return;
    effect->SetPosition(x, height, depth);
    effect->Draw(layer);
}

} // namespace

CMapAuras::CMapAuras(CEntityMap& map, const CAnimationDefs& definitions, CEffectSequence::SoundCue sound)
    : m_map(map), m_definitions(definitions), m_sound(std::move(sound))
{
}

CMapAuras::~CMapAuras() = default;

std::string CMapAuras::BuffNames(int buffId, bool activate)
{
    if (buffId == 0)
        return {};
    const std::string buff = "buff " + std::to_string(buffId);
    return activate ? "active " + buff + "," + buff : buff;
}

// A change to -2 gives "change morale -2,morale -2", so the one-off change plays before the
// lasting sign; zero gives no names and so no sign.
std::string CMapAuras::MoraleNames(int morale, bool change)
{
    if (morale == 0)
        return {};
    const std::string sign = morale <= kConfusion ? "confusion" : "morale " + std::to_string(morale);
    return change ? "change " + sign + "," + sign : sign;
}

std::unique_ptr<CEffectSequence> CMapAuras::Make(const std::string& names) const
{
    if (names.empty())
        return nullptr;
    // Load starts the first group at once, so the sounds of its entries are cued here, before any
    // Update or Draw.
    auto effect = std::make_unique<CEffectSequence>(m_definitions, m_sound);
    effect->Load(names.c_str());
    // Names without definitions show nothing.
    return effect->GetGroupCount() > 0 ? std::move(effect) : nullptr;
}

void CMapAuras::FollowArmy(const CUnitArmy* army)
{
    if (!army)
        return;
    // A new army gets a record with seen at 0, which has to be read before the stamp below
    // overwrites it.
    ArmyAuras& auras = m_armies[army];
    const bool first = auras.seen == 0;
    auras.seen = m_frame;
    const int buffId = army->GetBuffEffectId();
    if (first || buffId != auras.buffId) {
        auras.buffId = buffId;
        // An army first seen with buff 3 loads only "buff 3"; one that gains it later loads the
        // activation too. When the buff goes to 0, Make returns null and the old sequence is
        // destroyed.
        auras.buff = Make(BuffNames(buffId, !first));
    }
    const int morale = army->GetEffectiveMorale();
    if (first || morale != auras.morale) {
        // The old morale is still needed for this comparison, so it is stored afterwards. Going
        // from -1 to 1 plays the rising sound, from 2 to 1 the falling one, and a return to 0 is
        // silent.
        if (!first && morale != 0 && m_sound)
            m_sound(morale > auras.morale ? "sfx_up.wav" : "sfx_down.wav");
        auras.morale = morale;
        auras.morality = Make(MoraleNames(morale, !first));
    }
}

void CMapAuras::FollowBuilding(const CUnitBuilding* building)
{
    // A building without a setting is not stamped, so a record it already had is dropped in this
    // same update.
    if (!building || !building->GetSetting())
        return;
    BuildingAura& aura = m_buildings[building];
    const int settingId = building->GetSetting()->id;
    if (aura.seen == 0 || aura.settingId != settingId) {
        aura.settingId = settingId;
        aura.effect = Make("building_" + std::to_string(settingId));
    }
    aura.seen = m_frame;
}

void CMapAuras::Update(float dt)
{
    // 0 marks an entry never seen.
    m_frame = m_frame == UINT32_MAX ? 1 : m_frame + 1;
    for (int id = 0; id < m_map.GetNumAreas(); ++id) {
        const CUnitArea* area = m_map.GetArea(id);
        if (!area)
            continue;
        // An army met in a second slot changes nothing more, as its record already carries this
        // frame's stamp and values.
        for (const CUnitArmy* army : {area->GetArmy(), area->GetDraftedArmy(), area->GetIncomingArmy()})
            FollowArmy(army);
        FollowBuilding(area->GetBuilding());
    }
    // This waits until all areas are visited: an army that changed area is stamped from its new
    // one and keeps its sequences running.
    std::erase_if(m_armies, [this](const auto& item) { return item.second.seen != m_frame; });
    std::erase_if(m_buildings, [this](const auto& item) { return item.second.seen != m_frame; });
    for (auto& [army, auras] : m_armies) {
        for (CEffectSequence* effect : {auras.buff.get(), auras.morality.get()}) {
            if (effect)
                effect->Update(dt);
        }
    }
    for (auto& [building, aura] : m_buildings) {
        if (aura.effect)
            aura.effect->Update(dt);
    }
}

const CEffectSequence* CMapAuras::FindBuff(const CUnitArmy& army) const
{
    const auto found = m_armies.find(&army);
    return found == m_armies.end() ? nullptr : found->second.buff.get();
}

const CEffectSequence* CMapAuras::FindMorale(const CUnitArmy& army) const
{
    const auto found = m_armies.find(&army);
    return found == m_armies.end() ? nullptr : found->second.morality.get();
}

const CEffectSequence* CMapAuras::FindBuilding(const CUnitBuilding& building) const
{
    const auto found = m_buildings.find(&building);
    return found == m_buildings.end() ? nullptr : found->second.effect.get();
}

void CMapAuras::DrawArmy(const CUnitArmy& army, float x, float height, float depth, Layer layer)
{
    const auto found = m_armies.find(&army);
    if (found == m_armies.end())
        return;
    DrawAura(found->second.buff.get(), x, height, depth, layer);
    // For an army at (100, 200) the sign is drawn at (115, 175).
    DrawAura(found->second.morality.get(), x + kMoraleX, height + kMoraleHeight, depth, layer);
}

void CMapAuras::DrawBuilding(const CUnitBuilding& building, float x, float height, float depth, Layer layer)
{
    const auto found = m_buildings.find(&building);
    if (found != m_buildings.end())
        DrawAura(found->second.effect.get(), x, height, depth, layer);
}
