#pragma once

#include "gui/elements/Element.h"

class rkSprite;

// A container that draws a nine-sliced back image behind its children.
class CGroupBox final : public CElement {
public:
    CGroupBox();
    ~CGroupBox() override;

    void Init(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    void Draw() override;
    rkSprite* GetBackSprite() const { return m_backSprite; }

private:
    rkSprite* m_backSprite = nullptr;
};
