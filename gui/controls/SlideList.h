#pragma once

#include "gui/elements/Element.h"
#include "gui/elements/GuiBox.h"

#include <memory>
#include <string>
#include <vector>

// One unit of a slide list: its content box and where the last step put it.
struct SlideUnit {
    int index = 0;
    // The unit's centre on the strip, and its middle height; screen units from the list's corner.
    float x = 0;
    float y = 0;
    float left = 0;
    float top = 0;
    float scale = 1.0f;
    CGuiBox box;
    // Set by the last draw: screens tell a tap on a hidden unit apart with it.
    bool drawn = false;
    bool shown = true;
    SlideUnit* prev = nullptr;
    SlideUnit* next = nullptr;
};

enum GuiUnitAlign : int {
    GUI_UNIT_ALIGN_NONE = -1,
    GUI_UNIT_ALIGN_BOTTOM = 0,
    GUI_UNIT_ALIGN_CENTER = 1,
    GUI_UNIT_ALIGN_TOP = 2,
};

// A horizontal carousel: a ring of units slides along a strip as wide as the screen, each scaled
// by a cosine of its distance from the screen's centre, the middle one largest and on top. It is
// dragged and flung (when allowed), tapped, or slid to a unit by code, the short way round.
class CSlideList : public CElement {
public:
    CSlideList();
    ~CSlideList() override;

    void Init(const CXmlNode& node) override;
    int OnEvent(const CGuiEvent& event) override;
    void Draw() override;
    void BeginDraw() override;
    void OnUpdate(float dt) override;

    int AddUnit(bool shown);
    // The unit of that index; an index that names none is a programming error.
    SlideUnit* GetUnit(int index);
    int AddUnitText(int index, const std::string& font, const std::string& text, const GuiRect& rect, int align,
                    bool localise);
    int AddUnitButton(int index, const GuiRect& rect, void* userData, GuiBoxCallback callback);
    int AddUnitImage(int index, const std::string& image, const GuiRect& rect, int drawMode);
    void SetUnitItemColor(int index, int item, uint32_t color);
    void SlideTo(int index, bool immediate);
    float GetUnitScale(int index) { return GetUnit(index)->scale; }

    int GetUnitCount() const { return static_cast<int>(m_units.size()); }
    int GetShowAmount() const { return m_showAmount; }
    SlideUnit* GetCentre() const { return m_centre; }
    SlideUnit* GetWindowStart() const { return m_windowStart; }
    float GetSpeed() const { return m_speed; }
    int GetTargetIndex() const { return m_targetIndex; }
    bool IsDirty() const { return m_dirty; }
    // One step of the motion; false when there was nothing to do.
    bool Step(float dt);

private:
    // Scale, fade and place one unit from its x.
    void LayOutUnit(SlideUnit& unit, float half);
    void PlaceBox(SlideUnit& unit);
    int OnTouchEnded(const CGuiEvent& event);
    bool OfferTap(float x, float y);
    void DrawUnit(SlideUnit& unit);

    std::vector<std::unique_ptr<SlideUnit>> m_units;
    SlideUnit* m_windowStart = nullptr;
    SlideUnit* m_centre = nullptr;
    int m_showAmount = 1;
    float m_minScale = 0.5f;
    float m_maxScale = 1.0f;
    bool m_itemAlpha = true;
    bool m_itemLoop = true;
    bool m_touchMove = false;
    bool m_itemFade = false;
    float m_spacing = 0;
    float m_gridWidth = 0;
    float m_gridHeight = 0;
    int m_touchId = -1;
    float m_touchClock = 0;
    float m_speed = 0;
    int m_targetIndex = -1;
    bool m_dirty = false;
    bool m_drawnOnce = false;
    bool m_touching = false;
    // The drag not yet applied by a step.
    float m_dragX = 0;
    float m_touchStartX = 0;
    float m_lastTouchX = 0;
    int m_unitAlign = GUI_UNIT_ALIGN_CENTER;
};
