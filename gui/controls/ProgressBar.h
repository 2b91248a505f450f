#pragma once

#include "gui/controls/Control.h"
#include "gui/controls/ValueRange.h"

class rkSprite;

// A bar picture stretched over a back picture in proportion to a value, growing to the right or
// upwards. A range whose minimum lies above its maximum is reported when loaded and shows an
// empty bar.
class CProgressBar : public CControl {
public:
    CProgressBar();
    ~CProgressBar() override;

    void Init(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    void Draw() override;
    void ArrangeOverride(GuiSize& size) override;

    void SetValue(float value);
    void SetMaximum(float maximum);
    void SetBarImage(const std::string& name);
    void SetBackImage(const std::string& name);

    float GetValue() const { return m_range.value; }
    GuiRect GetBarRect() const { return {0, m_barY, m_barSize.w, m_barSize.h}; }

private:
    CValueRange m_range;
    int m_orientation = GUI_ORIENTATION_HORIZONTAL;
    GuiSize m_barSize;
    float m_barY = 0;
    rkSprite* m_bar = nullptr;
    rkSprite* m_back = nullptr;
};
