#pragma once

#include "gui/elements/Element.h"

#include <cstdint>
#include <string>

class rkSprite;

// A scroll viewer's bar: a nine-sliced image of the catalogue, or a plain rectangle of its colour.
// It is invisible while its colour's alpha is 0.
class CScrollBar final : public CElement {
public:
    CScrollBar();
    ~CScrollBar() override;

    void Draw() override;
    // An empty name leaves the plain rectangle; a name the catalogue lacks is logged and does too.
    void SetBarImage(const std::string& name);
    void SetBarColor(uint32_t color);
    uint32_t GetBarColor() const { return m_barColor; }
    bool HasImage() const { return m_sprite != nullptr; }

private:
    uint32_t m_barColor = 0;
    rkSprite* m_sprite = nullptr;
};
