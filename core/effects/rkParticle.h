#pragma once

#include <cstdint>

// One particle of an emitter. Speed, gravity, scale, rotation speed and the colour factors move at
// their rates towards the next life key.
struct rkParticle {
    float x = 0, y = 0;
    float velocityX = 0, velocityY = 0;
    float speedFactor = 0, speedRate = 0;
    float baseGravity = 0, gravity = 0, gravityRate = 0;
    float baseScale = 0, scale = 0, scaleRate = 0;
    float rotation = 0;
    float baseRotationSpeed = 0, rotationSpeed = 0, rotationSpeedRate = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    float redFactor = 0, greenFactor = 0, blueFactor = 0, alphaFactor = 0;
    float redRate = 0, greenRate = 0, blueRate = 0, alphaRate = 0;
    float age = 0;
    float life = 0;
    uint16_t lifeKey = 0;
};
