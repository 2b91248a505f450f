/*
 * Computes easing curves as functions of progress alone, with no state kept between calls.
 * Progress is not clamped, so callers keep it in 0..1. The out curves mostly shift or mirror the
 * in formula, and the in-out curves run one half-size curve up to t = 0.5 and another after it.
 */
#include "utility/Easing.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kElasticDefaultPeriod = 0.3f;
constexpr float kElasticInOutDefaultPeriod = 0.45f;

// The elastic curves are exact at their ends: the formula only comes close to them.
bool IsCurveEnd(float t)
{
    // At t = 0 with period 0.3, for example, the in formula alone would give about -0.0005.
    return t == 0.0f || t == 1.0f;
}

// The quarter-period shift makes the wave -1 at u = 0, whatever the period. The callers rely on
// this to meet their end value there, and to pass through 0.5 in the middle of the in-out curve.
float ElasticWave(float u, float period)
{
    return std::sin((u - period / 4.0f) * (2.0f * kPi) / period);
}

} // namespace

float EaseSineIn(float t)
{
    return 1.0f - std::cos(t * kHalfPi);
}

float EaseSineOut(float t)
{
    return std::sin(t * kHalfPi);
}

float EaseSineInOut(float t)
{
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float EaseBackIn(float t)
{
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

float EaseBackOut(float t)
{
    // Progress now runs from -1 to 0, so the cubic term vanishes at the end and leaves exactly 1.
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

float EaseBackInOut(float t)
{
    t *= 2.0f;
    if (t < 1.0f)
        return t * t * ((kBackInOutOvershoot + 1.0f) * t - kBackInOutOvershoot) * 0.5f;
    // Both halves meet at 0.5: t = 0.5 arrives here as 1, becomes -1, and gives -0.5 + 1.
    t -= 2.0f;
    return t * t * ((kBackInOutOvershoot + 1.0f) * t + kBackInOutOvershoot) * 0.5f + 1.0f;
}

float EaseBounceOut(float t)
{
    // The breakpoints are compared in double precision: the single-precision 1/2.75 lies above
    // the exact one and so starts the second arc, which gives 1 there as well.
    constexpr float k = 7.5625f;
    const double d = t;
    if (d < 1.0 / 2.75)
        return k * t * t;
    if (d < 2.0 / 2.75) {
        // Moves the origin to the lowest point of this arc, where the value is 0.75. For t = 0.5
        // the offset is about -0.04545, giving 0.015625 + 0.75 = 0.765625.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (d < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float EaseBounceIn(float t)
{
    return 1.0f - EaseBounceOut(1.0f - t);
}

float EaseBounceInOut(float t)
{
    // For t = 0.25 this takes EaseBounceOut(0.5) = 0.765625 and gives (1 - 0.765625) * 0.5, about
    // 0.117.
    if (t < 0.5f)
        return (1.0f - EaseBounceOut(1.0f - t * 2.0f)) * 0.5f;
    return EaseBounceOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

float EaseElasticIn(float t, float period)
{
    if (IsCurveEnd(t))
        return t;
    if (period == 0.0f)
        period = kElasticDefaultPeriod;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * ElasticWave(u, period);
}

float EaseElasticOut(float t, float period)
{
    if (IsCurveEnd(t))
        return t;
    if (period == 0.0f)
        period = kElasticDefaultPeriod;
    return std::pow(2.0f, -10.0f * t) * ElasticWave(t, period) + 1.0f;
}

float EaseElasticInOut(float t, float period)
{
    if (IsCurveEnd(t))
        return t;
    if (period == 0.0f)
        period = kElasticInOutDefaultPeriod;
    // Maps progress to -1..1, so the wave grows up to the midpoint and decays after it.
    const float u = t * 2.0f - 1.0f;
    if (u < 0.0f)
        return -0.5f * std::pow(2.0f, 10.0f * u) * ElasticWave(u, period);
    return std::pow(2.0f, -10.0f * u) * ElasticWave(u, period) * 0.5f + 1.0f;
}

float EaseRateIn(float t, float rate)
{
    return std::pow(t, rate);
}

float EaseRateOut(float t, float rate)
{
    // The inverse of EaseRateIn: with rate 2, t = 0.25 gives 0.5 here and 0.0625 there.
    return std::pow(t, 1.0f / rate);
}

float EaseRateInOut(float t, float rate)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * std::pow(u, rate);
    // The first half mirrored: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

float EaseCubicIn(float t)
{
    return t * t * t;
}

float EaseCubicOut(float t)
{
    t -= 1.0f;
    return t * t * t + 1.0f;
}

float EaseCubicInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return u * u * u * 0.5f;
    // For t = 0.75, v is -0.5 and the result is (-0.125 + 2) * 0.5 = 0.9375.
    const float v = u - 2.0f;
    return (v * v * v + 2.0f) * 0.5f;
}
