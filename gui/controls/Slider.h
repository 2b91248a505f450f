#pragma once

#include "gui/controls/Control.h"
#include "gui/controls/ValueRange.h"

class rkSprite;

// A thumb dragged along a track sets a value between a minimum and a maximum; every change raises
// a value-changed notification and releasing the thumb plays a pop.
class CSlider : public CControl {
public:
    CSlider();
    ~CSlider() override;

    void Init(const CXmlNode& node) override;
    int OnEvent(const CGuiEvent& event) override;
    void Draw() override;
    void ArrangeOverride(GuiSize& size) override;

    void SetValue(float value);
    // False, logged, when the catalogue has no such picture: the slider then has no thumb to draw.
    bool SetThumbImage(const std::string& name);
    void SetBackImage(const std::string& name);

    float GetValue() const { return m_range.value; }
    float GetMinimum() const { return m_range.minimum; }
    float GetMaximum() const { return m_range.maximum; }
    int GetOrientation() const { return m_orientation; }
    float GetThumbX() const { return m_thumbX; }
    float GetThumbY() const { return m_thumbY; }
    bool IsDragging() const { return m_dragging; }
    rkSprite* GetThumbSprite() const { return m_thumb; }

private:
    void SetValueFromPoint(float x, float y);
    // The thumb's length along the track, layout units.
    float ThumbLength() const;

    CValueRange m_range;
    int m_orientation = GUI_ORIENTATION_HORIZONTAL;
    float m_thumbX = 0;
    float m_thumbY = 0;
    rkSprite* m_thumb = nullptr;
    rkSprite* m_back = nullptr;
    int m_touchId = 0;
    bool m_dragging = false;
};
