#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Facing of a motion: 0 either way, 1 left, 2 right.
constexpr int MOTION_DIRECTION_NUMS = 3;
// standby, random, assault, ready, undoready, attack, reload, finish, move, hurt, die, cheer,
// build, back, stop.
constexpr int MOTION_TYPE_NUMS = 15;

struct MotionEntry {
    // The element (animation) in the unit's library.
    std::string name;
    std::string effect;
    float speed = 1.0f;
    float at = -1.0f;
    float x = 0.0f;
    float y = 0.0f;
    int layer = -1;
    int effectLayers = 0;
    int direction = 0;
    int type = 0;
    // Position among the motions of the same direction and type, in document order.
    int index = 0;
};

// One unit's motion set.
struct MotionDef {
    std::string name;
    std::string res;
    std::string image;
    float dir = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    uint32_t color = 0xFFFFFFFF;
    std::string strike;
    std::string secondStrike;
    std::string navyStrike;
    int logo = 0;
    bool flip = true;
    bool navy = false;
    // Motions by (direction, type).
    std::array<std::array<int, MOTION_TYPE_NUMS>, MOTION_DIRECTION_NUMS> counts{};
    std::vector<MotionEntry> motions;
};

struct EffectAnimEffect {
    std::string name;
    std::string sound;
    float at = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    // Radians.
    float rot = 0.0f;
};

struct EffectAnimImage {
    std::string name;
    float at = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    // Radians.
    float rot = 0.0f;
    float hscale = 1.0f;
    float vscale = 1.0f;
    float life = 1.0f;
};

struct EffectAnimAnimation {
    // The element library and the element in it.
    std::string res;
    std::string name;
    std::string sound;
    float at = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float hscale = 1.0f;
    float vscale = 1.0f;
    float speed = 1.0f;
    int layer = 0;
};

struct EffectAnimDef {
    std::string name;
    std::vector<EffectAnimEffect> effects;
    std::vector<EffectAnimImage> images;
    std::vector<EffectAnimAnimation> animations;
};

struct ElementAnimEntry {
    std::string res;
    std::string name;
    std::string sound;
    float x = 0.0f;
    float y = 0.0f;
    float hscale = 1.0f;
    float vscale = 1.0f;
    // Degrees.
    float rot = 0.0f;
    int layer = 0;
    bool loop = true;
};

struct ElementAnimDef {
    std::string name;
    std::vector<ElementAnimEntry> entries;
};
