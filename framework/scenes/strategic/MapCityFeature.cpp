/*
 * Shows a city marker together with the state of the city's current function. Each Update reads
 * the city's record again, works out the mission's remaining time, turns both into a CCityState
 * and passes that to ShowState; Render then draws from the stored state and times. The record is
 * held by reference, so it must outlive the feature, and changes to it show without a new Init.
 */
#include "framework/scenes/strategic/MapCityFeature.h"

#include "core/graphics/rkSprite.h"
#include "framework/data/CampaignRecords.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/EntityDomination.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

namespace {

constexpr float kFullTurn = 2 * std::numbers::pi_v<float>;
constexpr float kRingRadius = 29;

} // namespace

CCityState CityStateOf(const CDominationCity& city, int64_t secondsLeft)
{
    if (!city.visible)
        return {};
    // Integer division drops the last digit, so 150 to 159 all fall into the 150 case.
    switch (city.functionType / 10 * 10) {
    case 150:
        return {"dm_state_challenge"};
    case CEntityDomination::RESCUE_FUNCTION:
        return {"dm_state_rescue"};
    case CEntityDomination::MISSION_FUNCTION:
        if (!city.isBusy)
            return {"dm_state_refreshed", CMapCityFeature::kPurple};
        // The last whole second still counts down; from 0 on, the mission shows as complete.
        if (secondsLeft >= 1)
            return {nullptr, 0xFFFFFFFFu, true, false};
        return {nullptr, CMapCityFeature::kGreen, false, true};
    default:
        return {};
    }
}

float MissionSweep(int64_t secondsLeft, int64_t workTime)
{
    if (workTime <= 0)
        return kFullTurn;
    // With 30 of 120 seconds left the sweep is a quarter turn. The clamp covers a negative time
    // left and one longer than the work time.
    return std::clamp(float(secondsLeft) * kFullTurn / float(workTime), 0.0f, kFullTurn);
}

CMapCityFeature::CMapCityFeature(const CDominationCity& city) : m_city(city)
{
    id = city.id;
}

void CMapCityFeature::Init(CKernel* kernel)
{
    // Taken from the setting, not from the city's current function, so the tower stays the same as
    // functions come and go: type 157 gives picture 15.
    const int picture = m_city.setting ? m_city.setting->functionType / 10 : 0;
    LoadMarker(kernel, "dm_city_" + std::to_string(picture) + ".png", "city_name_" + std::to_string(id));
    m_complete.Load("dm_mission_complete.png");
    m_ring.Load("dm_progress_round.png");
    m_ringBack.Load("dm_progress_bg_round.png");
    m_stateText.SetFont("font_domination");
    m_stateText.SetText("");
    // Cleared together with the text above. Otherwise ShowState would find its text unchanged
    // after a new Init and leave the line empty.
    m_shownText.clear();
}

void CMapCityFeature::Release(CKernel* kernel)
{
    CMapMarkerFeature::Release(kernel);
    m_complete.Release();
    m_ring.Release();
    m_ringBack.Release();
}

void CMapCityFeature::ShowState(CKernel* kernel, const CCityState& state)
{
    m_state = state;
    m_stateText.SetColor(state.colour);
    char countdown[32] = "";
    // Reads m_secondsLeft, so Update sets that before calling here. 3725 seconds come out as
    // 01:02:05.
    if (state.countdown)
        std::snprintf(countdown, sizeof(countdown), "%02d:%02d:%02d", int(m_secondsLeft / 3600),
                      int(m_secondsLeft / 60 % 60), int(m_secondsLeft % 60));
    // A state with neither key nor countdown leaves the buffer empty, which wipes an earlier text.
    const char* text = state.textKey && kernel ? kernel->GetText(state.textKey) : countdown;
    // Short texts stay in the string's own buffer: an unchanged frame neither allocates nor sets.
    if (m_shownText == text)
        return;
    m_shownText = text;
    m_stateText.SetText(text);
}

void CMapCityFeature::Update(CKernel* kernel, float)
{
    if (!m_city.visible)
        return;
    const CEntityDomination* domination = kernel ? CGame(*kernel).GetDomination() : nullptr;
    // The times are asked for only while a mission is running; in every other case both are 0.
    const bool mission = m_city.functionType / 10 * 10 == CEntityDomination::MISSION_FUNCTION && m_city.isBusy;
    m_secondsLeft = mission && domination ? domination->GetMissionLeftTime(m_city) : 0;
    m_workTime = mission && domination ? domination->GetMissionWorkTime(m_city) : 0;
    ShowState(kernel, CityStateOf(m_city, m_secondsLeft));
}

CMapMarkerFeature::Placement CMapCityFeature::GetPlacement() const
{
    // The shadow lies under the tower's foot, cast a little to the left.
    return {-0.15f, -0.3f, -0.9f, 110, 1.3f, 1.26f};
}

void CMapCityFeature::Render(CKernel* kernel)
{
    // A city set up for missions is not drawn at all while it has no function.
    if (m_city.setting && m_city.setting->functionType == CEntityDomination::MISSION_FUNCTION &&
        m_city.functionType == 0)
        return;
    RenderMarker(kernel);
    const float v = MapPixelRatio(kernel);
    const Rect rect = GetRect();
    const float cx = v * x;
    if (m_state.countdown) {
        m_stateText.Draw(kTextLeft, cx - 0.7f * v * rect.w, v * rect.y + 4 * m_name.GetHeight());
        m_ring.DrawCentred(cx - 0.8f * v * rect.w, v * rect.y - 0.28f * v * rect.h, 1.0f);
        const float sweep = MissionSweep(m_secondsLeft, m_workTime);
        // The sector's end stays at one and a half pi while its start moves: a half turn left runs
        // from 0.5 pi to 1.5 pi, and the sector shrinks towards that fixed end.
        if (rkSprite* back = m_ringBack.Get())
            back->DrawSector(cx, v * rect.y + 0.52f * v * rect.h, 1.5f * std::numbers::pi_v<float> - sweep, sweep,
                             v * kRingRadius, 1.0f);
    } else if (m_state.complete) {
        m_complete.DrawCentred(cx, v * rect.y + 0.6f * v * rect.h, 1.0f);
    }
}
