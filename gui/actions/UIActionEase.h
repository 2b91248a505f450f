/*
 * Defines the easing wrappers: a common base drives the inner action, and small templates turn
 * each curve function into an action class of its own. Step produces the linear progress, Ease
 * bends it, and the result goes to the inner action's Update. To reverse a wrapper, the base first
 * reverses the inner action and then asks CreateReverseWrapper for a matching wrapper around it.
 * The aliases at the end tie each type id to its curve and to the way it reverses, and the manager
 * constructs and pools the classes by those ids.
 */
#pragma once

#include "gui/actions/UIAction.h"
#include "gui/actions/GUIActionManager.h"
#include "utility/Easing.h"

// Reshapes the progress of an inner interval action through an easing curve; it lasts as long as
// the inner action.
class CUIActionEase : public CUIActionInterval {
public:
    // The duration is copied at this moment, so the inner action must already have its own; a
    // later change to it would not reach the wrapper.
    bool InitWithAction(CUIActionInterval* action);
    virtual CUIActionInterval* GetInner() const { return m_inner; }
    void StartWithTarget(CElement* target) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

protected:
    using CUIActionInterval::CUIActionInterval;
    // Receives progress between 0 and 1 from Step; the default leaves it linear.
    virtual float Ease(float t) const { return t; }
    // The wrapper that plays this one backwards around the inner action's reverse.
    virtual CUIActionEase* CreateReverseWrapper(CGUIActionManager& manager, CUIActionInterval* inner) const = 0;

    // Null before InitWithAction and again after Release. The manager owns the object, so the
    // wrapper releases it but never deletes it.
    CUIActionInterval* m_inner = nullptr;
};

// The power curves, with a rate (1 after construction).
class CUIActionEaseRate : public CUIActionEase {
public:
    using CUIActionEase::InitWithAction;
    bool InitWithAction(CUIActionInterval* action, float rate);
    float GetRate() const { return m_rate; }

protected:
    using CUIActionEase::CUIActionEase;
    // Written only by the two-argument InitWithAction, and Release does not reset it. An object
    // from the pool therefore still has its last rate until that overload is called.
    float m_rate = 1.0f;
};

// The elastic curves, with a period (0.3 after construction).
class CUIEaseElastic : public CUIActionEase {
public:
    using CUIActionEase::InitWithAction;
    bool InitWithAction(CUIActionInterval* action, float period);
    float GetPeriod() const { return m_period; }

protected:
    using CUIActionEase::CUIActionEase;
    // Like the rate above, it survives a trip through the pool, so the overload with a period has
    // to be used to get a known value.
    float m_period = 0.3f;
};

// A curve of t alone; its reverse is the curve of ReverseType (the other of an in/out pair).
template <int Type, float (*Curve)(float), int ReverseType> class CUIEaseCurve final : public CUIActionEase {
public:
    // The same id goes to the base constructor, which keeps Create<T>, the manager's switch and
    // the pool queues in agreement.
    static constexpr int kType = Type;
    CUIEaseCurve() : CUIActionEase(Type) {}

protected:
    float Ease(float t) const override { return Curve(t); }
    CUIActionEase* CreateReverseWrapper(CGUIActionManager& manager, CUIActionInterval* inner) const override
    {
        // The reverse is named by its id, not its class, because an in and an out curve would
        // otherwise need each other's type as a template argument. ReverseType must be the id of
        // an easing action, since the cast is not checked.
        auto* reverse = static_cast<CUIActionEase*>(manager.CreateAction(ReverseType));
        reverse->InitWithAction(inner);
        return reverse;
    }
};

// A power curve; the in and out curves reverse with the inverse rate, the in-out with the same.
template <int Type, float (*Curve)(float, float), bool InvertRate>
class CUIEaseRateCurve final : public CUIActionEaseRate {
public:
    static constexpr int kType = Type;
    CUIEaseRateCurve() : CUIActionEaseRate(Type) {}

protected:
    float Ease(float t) const override { return Curve(t, m_rate); }
    CUIActionEase* CreateReverseWrapper(CGUIActionManager& manager, CUIActionInterval* inner) const override
    {
        // The reverse has the same class as this action, unlike the other two families, where an
        // in curve is swapped for its out curve; only the rate can differ.
        auto* reverse = manager.Create<CUIEaseRateCurve>();
        // A rate of 2 becomes 0.5 for the in and out curves and stays 2 for the in-out curve.
        // Where the rate is inverted, it must not be 0.
        reverse->InitWithAction(inner, InvertRate ? 1.0f / m_rate : m_rate);
        return reverse;
    }
};

// An elastic curve; the reverse keeps the period.
template <int Type, float (*Curve)(float, float), int ReverseType>
class CUIEaseElasticCurve final : public CUIEaseElastic {
public:
    static constexpr int kType = Type;
    CUIEaseElasticCurve() : CUIEaseElastic(Type) {}

protected:
    float Ease(float t) const override { return Curve(t, m_period); }
    CUIActionEase* CreateReverseWrapper(CGUIActionManager& manager, CUIActionInterval* inner) const override
    {
        // Cast to the elastic base to reach the overload that takes a period, so ReverseType has
        // to be the id of another elastic curve or, for the in-out curve, its own.
        auto* reverse = static_cast<CUIEaseElastic*>(manager.CreateAction(ReverseType));
        reverse->InitWithAction(inner, m_period);
        return reverse;
    }
};

using CUIEaseIn = CUIEaseRateCurve<UI_ACTION_EASE_IN, EaseRateIn, true>;
using CUIEaseOut = CUIEaseRateCurve<UI_ACTION_EASE_OUT, EaseRateOut, true>;
using CUIEaseInOut = CUIEaseRateCurve<UI_ACTION_EASE_IN_OUT, EaseRateInOut, false>;
using CUIEaseSineIn = CUIEaseCurve<UI_ACTION_EASE_SINE_IN, EaseSineIn, UI_ACTION_EASE_SINE_OUT>;
using CUIEaseSineOut = CUIEaseCurve<UI_ACTION_EASE_SINE_OUT, EaseSineOut, UI_ACTION_EASE_SINE_IN>;
using CUIEaseSineInOut = CUIEaseCurve<UI_ACTION_EASE_SINE_IN_OUT, EaseSineInOut, UI_ACTION_EASE_SINE_IN_OUT>;
using CUIEaseBackIn = CUIEaseCurve<UI_ACTION_EASE_BACK_IN, EaseBackIn, UI_ACTION_EASE_BACK_OUT>;
using CUIEaseBackOut = CUIEaseCurve<UI_ACTION_EASE_BACK_OUT, EaseBackOut, UI_ACTION_EASE_BACK_IN>;
using CUIEaseBackInOut = CUIEaseCurve<UI_ACTION_EASE_BACK_IN_OUT, EaseBackInOut, UI_ACTION_EASE_BACK_IN_OUT>;
using CUIEaseBounceIn = CUIEaseCurve<UI_ACTION_EASE_BOUNCE_IN, EaseBounceIn, UI_ACTION_EASE_BOUNCE_OUT>;
using CUIEaseBounceOut = CUIEaseCurve<UI_ACTION_EASE_BOUNCE_OUT, EaseBounceOut, UI_ACTION_EASE_BOUNCE_IN>;
using CUIEaseBounceInOut =
    CUIEaseCurve<UI_ACTION_EASE_BOUNCE_IN_OUT, EaseBounceInOut, UI_ACTION_EASE_BOUNCE_IN_OUT>;
using CUIEaseElasticIn = CUIEaseElasticCurve<UI_ACTION_EASE_ELASTIC_IN, EaseElasticIn, UI_ACTION_EASE_ELASTIC_OUT>;
using CUIEaseElasticOut =
    CUIEaseElasticCurve<UI_ACTION_EASE_ELASTIC_OUT, EaseElasticOut, UI_ACTION_EASE_ELASTIC_IN>;
using CUIEaseElasticInOut =
    CUIEaseElasticCurve<UI_ACTION_EASE_ELASTIC_IN_OUT, EaseElasticInOut, UI_ACTION_EASE_ELASTIC_IN_OUT>;
using CUIEaseCubicIn = CUIEaseCurve<UI_ACTION_EASE_CUBIC_IN, EaseCubicIn, UI_ACTION_EASE_CUBIC_OUT>;
using CUIEaseCubicOut = CUIEaseCurve<UI_ACTION_EASE_CUBIC_OUT, EaseCubicOut, UI_ACTION_EASE_CUBIC_IN>;
using CUIEaseCubicInOut = CUIEaseCurve<UI_ACTION_EASE_CUBIC_IN_OUT, EaseCubicInOut, UI_ACTION_EASE_CUBIC_IN_OUT>;
