#pragma once

#include <cstdint>

// One particle of an emitter. Speed, gravity, scale, rotation speed and the colour factors move at
// their rates towards the next life key.
struct rkParticle {
    float x, y;
    float velocityX, velocityY;
    float speedFactor, speedRate;
    float baseGravity, gravity, gravityRate;
    float baseScale, scale, scaleRate;
    float rotation;
    float baseRotationSpeed, rotationSpeed, rotationSpeedRate;
    uint8_t r, g, b, a;
    float redFactor, greenFactor, blueFactor, alphaFactor;
    float redRate, greenRate, blueRate, alphaRate;
    float age;
    float life;
    uint16_t lifeKey;
};
