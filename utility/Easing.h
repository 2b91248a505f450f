#pragma once

// Easing curves of timed animations: each maps the progress t in 0..1 to an eased value that
// starts at 0 and ends at 1. The in-out curves are symmetric about (0.5, 0.5). All work in single
// precision.

float EaseSineIn(float t);
float EaseSineOut(float t);
float EaseSineInOut(float t);
// Back curves overshoot below 0 (in) or above 1 (out) by the overshoot 1.70158; the in-out curve
// uses 1.70158 x 1.525.
float EaseBackIn(float t);
float EaseBackOut(float t);
float EaseBackInOut(float t);
// Bounce out is four arcs of one parabola, each lower than the one before; in and in-out are
// built on it.
float EaseBounceIn(float t);
float EaseBounceOut(float t);
float EaseBounceInOut(float t);
// Elastic curves with the period given. A period of 0 would divide by zero: in and out take 0.3,
// in-out takes 0.45.
float EaseElasticIn(float t, float period);
float EaseElasticOut(float t, float period);
float EaseElasticInOut(float t, float period);
// Power curves: t^rate, t^(1/rate), and the two halves of the in-out.
float EaseRateIn(float t, float rate);
float EaseRateOut(float t, float rate);
float EaseRateInOut(float t, float rate);
float EaseCubicIn(float t);
float EaseCubicOut(float t);
float EaseCubicInOut(float t);
