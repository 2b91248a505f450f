#pragma once

#include "gui/actions/UIAction.h"

#include <functional>
#include <string>

class CLabel;
class CPresentationRandom;

// The interval actions that change one property of their target from a start to an end value.
// Positions are the element's position in its parent, in layout units.

class CUIMove final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_MOVE;
    CUIMove() : CUIActionInterval(kType) {}
    // A locked axis is never written.
    void Init(float duration, bool lockX, bool lockY, float fromX, float fromY, float toX, float toY);
    void Update(float t) override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;
    float GetCurrentX() const { return m_currentX; }
    float GetCurrentY() const { return m_currentY; }

private:
    float m_fromX = 0, m_fromY = 0, m_currentX = 0, m_currentY = 0, m_toX = 0, m_toY = 0;
    float m_deltaX = 0, m_deltaY = 0;
    bool m_lockX = false, m_lockY = false;
};

// A throw: straight across, and along a parabola of the given gravity vertically, reaching the
// end point at the end.
class CUIParabolicMove final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_PARABOLIC_MOVE;
    CUIParabolicMove() : CUIActionInterval(kType) {}
    void Init(float duration, float fromX, float fromY, float toX, float toY, float gravity);
    void Update(float t) override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    float m_fromX = 0, m_fromY = 0, m_toX = 0, m_toY = 0, m_deltaX = 0, m_gravity = 0;
    float m_verticalStart = 0;
};

// Alpha 0..255; with the show/hide flag the target is hidden at 0 and shown above it.
class CUIFade final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_FADE;
    CUIFade() : CUIActionInterval(kType) {}
    void Init(float duration, int fromAlpha, int toAlpha, bool showHide);
    void Update(float t) override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;
    int GetCurrentAlpha() const { return m_current; }

private:
    int m_from = 0, m_current = 0, m_to = 0, m_delta = 0;
    bool m_showHide = false;
};

// Packed RGBA colours; labels take it as their text colour.
class CUIDiscolor final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_DISCOLOR;
    CUIDiscolor() : CUIActionInterval(kType) {}
    void Init(float duration, uint32_t fromColor, uint32_t toColor);
    void Update(float t) override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    uint32_t m_from = 0, m_to = 0;
};

class CUIScale final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_SCALE;
    CUIScale() : CUIActionInterval(kType) {}
    void Init(float duration, float fromX, float fromY, float toX, float toY);
    void Update(float t) override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    float m_fromX = 1, m_fromY = 1, m_toX = 1, m_toY = 1;
};

// Scales a subtree about an anchor (the anchors of _set_scacle_tree).
class CUIScaleTree final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_SCALE_TREE;
    CUIScaleTree() : CUIActionInterval(kType) {}
    void Init(float duration, int anchor, float fromScale, float toScale);
    void Update(float t) override;

private:
    int m_anchor = 0;
    float m_from = 0, m_delta = 0;
};

// Turns an image, angles in radians; on any other element it stops at its first update.
class CUIRotate final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_ROTATE;
    CUIRotate() : CUIActionInterval(kType) {}
    void Init(float duration, float fromAngle, float toAngle);
    void Update(float t) override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    float m_from = 0, m_to = 0;
};

// Jumps around the origin by random offsets within the ranges, shrinking towards the end with
// decay, and comes back to the origin at the end. Draws from the manager's presentation stream.
class CUIShake final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_SHAKE;
    explicit CUIShake(CPresentationRandom& random) : CUIActionInterval(kType), m_random(random) {}
    void Init(float duration, float originX, float originY, float minX, float maxX, float minY, float maxY,
              bool decay);
    void Update(float t) override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    CPresentationRandom& m_random;
    bool m_decay = true;
    float m_originX = 0, m_originY = 0, m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
};

class CUIDelay final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_DELAY;
    CUIDelay() : CUIActionInterval(kType) {}
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;
};

// Reveals a label's literal text unit by unit (UTF-16 units) over the duration. The label is the
// one given, not the target; the action lets go of it when the label is destroyed.
class CUIDynamicLabel final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_DYNAMIC_LABEL;
    CUIDynamicLabel() : CUIActionInterval(kType) {}
    void Init(CLabel* label, float duration);
    void Update(float t) override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;

private:
    CLabel* m_label = nullptr;
    std::string m_text;
    int m_unitCount = 0;
    int m_shown = -1;
};

// Calls a function with the progress at every update.
class CUICallFuncInterval final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_CALL_FUNC_INTERVAL;
    CUICallFuncInterval() : CUIActionInterval(kType) {}
    void Init(std::function<void(float)> function, float duration);
    void Update(float t) override { Execute(t); }
    void Execute(float t);

private:
    std::function<void(float)> m_function;
};
