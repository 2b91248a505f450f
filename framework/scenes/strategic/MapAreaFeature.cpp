/*
 * Draws one campaign's region on the scenario map and decides whether a tap belongs to it. Init
 * picks pictures and rectangle by the selected flag, so a change of selection shows fully only
 * after Release and Init run again, which the map does for a dirty feature. Update moves one pulse
 * value that drives the picture's alpha, the shadow's size and the icon's bob together. The area
 * table and the campaign are held by reference and must outlive the feature.
 */
#include "framework/scenes/strategic/MapAreaFeature.h"

#include "core/graphics/rkSprite.h"
#include "framework/data/CampaignRecords.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/strategic/ScenarioAreaTable.h"

#include <string>

namespace {

constexpr float kIconBob = 8;
// The ribbon's cut ends beyond the name, both together.
constexpr float kRibbonEnds = 64;

} // namespace

CMapAreaFeature::CMapAreaFeature(const CScenarioAreaTable& areaTable, const CDominationCampaign& campaign)
    : m_areaTable(areaTable), m_campaign(campaign)
{
    id = campaign.id;
}

void CMapAreaFeature::Init(CKernel* kernel)
{
    // A campaign without a setting counts as not open.
    m_open = m_campaign.setting && m_campaign.setting->open;
    const std::string index = std::to_string(m_campaign.index);
    m_picture.Load("area_" + index + (selected ? "sel" : "") + ".png", 0, 0);
    m_icon.Load("area_icon_" + std::to_string(m_campaign.id) + ".png");
    m_shadow.Load("area_icon_sh.png");
    m_nameBack.Load("area_name_bg.png");
    m_tabBack.Load("purchase_tab_back.png");
    m_name.SetFont("font_domination");
    m_comingSoon.SetFont("font_domination");
    if (kernel) {
        m_name.SetText(kernel->GetText(("campaign_name_" + std::to_string(m_campaign.id)).c_str()));
        m_comingSoon.SetText(kernel->GetText("coming_soon"));
    }
    // Without a rectangle in the table the previous position and size stay as they were.
    if (const CScenarioAreaTable::Rect* rect = m_areaTable.GetRect(m_campaign.index, selected)) {
        x = float(rect->x);
        y = float(rect->y);
        w = float(rect->width);
        h = float(rect->height);
    }
}

void CMapAreaFeature::Release(CKernel*)
{
    m_picture.Release();
    m_icon.Release();
    m_shadow.Release();
    m_nameBack.Release();
    m_tabBack.Release();
}

void CMapAreaFeature::Update(CKernel*, float dt)
{
    if (!selected)
        return;
    // The speed is only a sign, 1 or -1, so the fall from 1.0 to 0.5 takes one second and a whole
    // pulse two.
    m_pulse += m_pulseSpeed * dt * 0.5f;
    // Clamping at each end keeps a long frame from carrying the alpha out of its range.
    if (m_pulse <= kPulseLow) {
        m_pulse = kPulseLow;
        m_pulseSpeed = 1;
    } else if (m_pulse >= kPulseHigh) {
        m_pulse = kPulseHigh;
        m_pulseSpeed = -1;
    }
    if (rkSprite* picture = m_picture.Get())
        picture->SetAlpha(-1, m_pulse);
}

float CMapAreaFeature::GetIconLift() const
{
    // The pulse's midpoint is taken off, so the icon swings evenly about its place: 1.0 gives 2
    // map units and 0.5 gives -2.
    return selected ? (m_pulse - 0.75f) * kIconBob : 0.0f;
}

void CMapAreaFeature::Render(CKernel* kernel)
{
    const float v = MapPixelRatio(kernel);
    // Falls back to the rectangle's middle when the campaign has no setting; x and y hold the
    // rectangle's corner here.
    const float iconX = m_campaign.setting ? float(m_campaign.setting->x) : x + w / 2;
    const float iconY = m_campaign.setting ? float(m_campaign.setting->y) : y + h / 2;
    if (rkSprite* picture = m_picture.Get())
        picture->DrawTransformed(v * x, v * y, 0.0f, v, v);
    m_shadow.DrawCentred(v * iconX, v * (iconY + 30), v * (selected ? m_pulse : 1.0f));
    m_icon.DrawCentred(v * iconX, v * (iconY + GetIconLift()), v);
    if (!selected)
        return;
    // The ribbon fits the name, whatever its language makes of it.
    if (rkSprite* ribbon = m_nameBack.Get()) {
        const float width = m_name.GetLineWidth(0, true) + v * kRibbonEnds;
        const float height = v * m_nameBack.GetHeight();
        ribbon->DrawNineSlice(kNineSliceRow, v * iconX - width / 2, v * (iconY + 70) - height / 2, width, height);
    }
    m_name.DrawScaled(kTextCentred, v * iconX, v * (iconY + 69), v);
    if (!m_open) {
        // The tab is 200 wide and starts 100 left of the icon; it is 30 high from 84 down, so its
        // middle falls on 99, where the text is centred.
        if (rkSprite* tab = m_tabBack.Get())
            tab->DrawNineSlice(kNineSliceGrid, v * (iconX - 100), v * (iconY + 84), v * 200, v * 30);
        m_comingSoon.DrawScaled(kTextCentred, v * iconX, v * (iconY + 99), v);
    }
}

bool CMapAreaFeature::HitTest(CKernel* kernel, float px, float py)
{
    const float v = MapPixelRatio(kernel);
    // The table works in map units, so the world point is divided by the ratio: 300 at a ratio of
    // 2 looks up 150.
    return m_areaTable.GetAreaAt(px / v, py / v) == m_campaign.index;
}
