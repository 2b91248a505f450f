#include "utility/Easing.h"

#include <cmath>
#include <numbers>

float EaseBackInOut(float t)
{
    constexpr float overshoot = 1.70158f * 1.525f;
    t *= 2.0f;
    if (t < 1.0f)
        return t * t * ((overshoot + 1.0f) * t - overshoot) / 2.0f;
    t -= 2.0f;
    return t * t * ((overshoot + 1.0f) * t + overshoot) / 2.0f + 1.0f;
}

float EaseElasticInOut(float t, float period)
{
    // The ends are exact: the curve's formula only comes close to them.
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    if (period == 0.0f)
        period = 0.3f * 1.5f;
    const float shift = period / 4.0f;
    const float wave = 2.0f * std::numbers::pi_v<float> / period;
    t = t * 2.0f - 1.0f;
    if (t < 0.0f)
        return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * wave);
    return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * wave) * 0.5f + 1.0f;
}

float EaseBounceOut(float t)
{
    // Four arcs of one parabola, each lower than the one before.
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f)
        return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float EaseBounceInOut(float t)
{
    if (t < 0.5f)
        return (1.0f - EaseBounceOut(1.0f - t * 2.0f)) * 0.5f;
    return EaseBounceOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}
