/*
 * Produces particle random numbers, as floats or bits, from one shared state.
 */
#include "core/effects/rkParticleRandom.h"

float rkParticleRandom::NextFloat()
{
    Step();
    return static_cast<float>(s_state >> 16) * 1.5259022e-5f;
}

uint32_t rkParticleRandom::NextBits()
{
    Step();
    return s_state ^ (s_state >> 15);
}
