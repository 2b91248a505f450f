#pragma once

#include "core/text/rkText.h"
#include "framework/scenes/strategic/MapFeature.h"
#include "framework/scenes/strategic/MapSprites.h"

class CScenarioAreaTable;
struct CDominationCampaign;

// A campaign's area on the scenario map: its region's picture, the campaign's icon with its shadow,
// and, when selected, the campaign's name (with "coming soon" for a campaign not yet open). A
// selected area pulses and its icon bobs. The id is the campaign's id; the area table's mask says
// which taps hit it.
class CMapAreaFeature : public IMapFeature {
public:
    // The pulse runs between these alphas, at 0.5 alpha per second.
    static constexpr float kPulseLow = 0.5f;
    static constexpr float kPulseHigh = 1.0f;

    CMapAreaFeature(const CScenarioAreaTable& areaTable, const CDominationCampaign& campaign);

    // Reads the area's rectangle (the selected one when selected) and loads its pictures and texts.
    void Init(CKernel* kernel) override;
    void Release(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;
    // The mask decides, not the rectangle.
    bool HitTest(CKernel* kernel, float px, float py) override;

    const CDominationCampaign& GetCampaign() const { return m_campaign; }
    bool IsOpen() const { return m_open; }
    float GetPulse() const { return m_pulse; }
    // The icon's lift in map units: (pulse - 0.75) x 8 when selected, else 0.
    float GetIconLift() const;

private:
    const CScenarioAreaTable& m_areaTable;
    const CDominationCampaign& m_campaign;
    bool m_open = false;
    float m_pulse = 1;
    float m_pulseSpeed = -1;
    CTextureSprite m_picture;
    CCatalogueSprite m_icon;
    CCatalogueSprite m_shadow;
    CCatalogueSprite m_nameBack;
    CCatalogueSprite m_tabBack;
    rkText m_name;
    rkText m_comingSoon;
};
