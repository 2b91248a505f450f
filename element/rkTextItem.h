#pragma once

#include "core/text/rkText.h"
#include "element/rkItem.h"

// A text drawn inside an animation in place of a library item, such as the number of a strike:
// centred on the item's origin, in the font "font_fight_num", tinted by the composed colour.
class rkTextItem : public rkItem {
public:
    rkTextItem();

    void SetText(const char* utf8) { m_text.SetText(utf8); }
    rkText& GetText() { return m_text; }

    void Draw(const rkAffineTransform& matrix, uint32_t& color) override;

protected:
    ~rkTextItem() override;

private:
    rkText m_text;
};
