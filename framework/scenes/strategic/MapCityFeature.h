#pragma once

#include "framework/scenes/strategic/MapMarkerFeature.h"

#include <cstdint>
#include <string>

struct CDominationCity;

// What a city of the domination map says under its name.
struct CCityState {
    // Text key of the state line; null for none (a running mission shows its time left instead).
    const char* textKey = nullptr;
    uint32_t colour = 0xFFFFFFFFu;
    // A mission is running: the time left and the ring.
    bool countdown = false;
    // A mission's time is up: the finished mark.
    bool complete = false;
};
// From the city's record and its mission's seconds left.
CCityState CityStateOf(const CDominationCity& city, int64_t secondsLeft);
// The ring's sweep in radians: the share of the work time left of a full turn, full when the work
// time is unknown (0).
float MissionSweep(int64_t secondsLeft, int64_t workTime);

// A city of the domination map with its mission state. The id is the city's.
class CMapCityFeature : public CMapMarkerFeature {
public:
    static constexpr uint32_t kGreen = 0xFF00FF00u;
    static constexpr uint32_t kPurple = 0xFF800080u;

    explicit CMapCityFeature(const CDominationCity& city);

    void Init(CKernel* kernel) override;
    void Release(CKernel* kernel) override;
    // Reads the mission's time from the "Domination" entity; the state text changes only when what
    // it says changes.
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    const CCityState& GetState() const { return m_state; }
    int64_t GetSecondsLeft() const { return m_secondsLeft; }

protected:
    Placement GetPlacement() const override;

private:
    void ShowState(CKernel* kernel, const CCityState& state);

    const CDominationCity& m_city;
    CCatalogueSprite m_complete;
    CCatalogueSprite m_ring;
    CCatalogueSprite m_ringBack;
    rkText m_stateText;
    CCityState m_state;
    int64_t m_secondsLeft = 0;
    int64_t m_workTime = 0;
    // What the state text shows, so that an unchanged frame sets nothing.
    std::string m_shownText;
};
