#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CXmlDocument;
class CXmlNode;
class rkImageAtlas;
class rkSprite;

enum rkEmitterShape : int {
    kShapePoint = 0,
    kShapeLine = 1,
    kShapeArea = 2,
    kShapeEllipse = 3,
};

// Life-key flag bits: which of a key's values the particle moves towards.
enum rkLifeKeyFlag : uint8_t {
    kLifeKeySpeed = 0x01,
    kLifeKeyGravity = 0x02,
    kLifeKeyScale = 0x04,
    kLifeKeyRotationSpeed = 0x08,
    kLifeKeyColor = 0x10,
    kLifeKeyAlpha = 0x20,
};

// The emission rate (particles per second) from a time on.
struct rkEmissionKey {
    float time = 0;
    uint16_t quantity = 0;
};

// At a fraction of a particle's life: factors of its speed, gravity, scale and rotation speed, and
// its colour factors (0-1). Values the file leaves out keep their "not set" defaults.
struct rkLifeKey {
    uint8_t flags = 0;
    float life = -1;
    float speed = -100000;
    float gravity = -100000;
    float scale = -100000;
    float rotationSpeed = -100000;
    float r = -1;
    float g = -1;
    float b = -1;
    float a = -1;
};

// One emitter of an effect file. Shared, read-only, by every effect made from that file.
struct rkEmitterDef {
    static constexpr int kMaxKeys = 8;

    rkEmitterDef();
    ~rkEmitterDef();
    rkEmitterDef(rkEmitterDef&&) noexcept;
    rkEmitterDef& operator=(rkEmitterDef&&) noexcept;

    float offsetX = 0;
    float offsetY = 0;
    bool looping = true;
    int shape = kShapePoint;
    // Line: length; area: width, height; ellipse: radius. A running effect may resize it, and
    // the new size holds for every effect of the file, so it changes on a shared definition.
    mutable std::array<float, 2> shapeSize{};
    // 1 when the particles turn with their direction of flight.
    float rotationFollowsDirection = 0;
    float rotationMin = 0;
    float rotationMax = 0;
    std::unique_ptr<rkSprite> sprite;
    // The sprite's source size, which the particle size is measured against.
    float spriteWidth = 0;
    float spriteHeight = 0;
    float particleWidth = 0;
    float particleHeight = 0;
    float emissionLife = 0;
    float lifeMin = 0;
    float lifeMax = 0;
    float directionMin = 0;
    float directionMax = 0;
    float speedMin = 0;
    float speedMax = 0;
    float gravityMin = 0;
    float gravityMax = 0;
    float scaleMin = 0;
    float scaleMax = 0;
    float rotationSpeedMin = 0;
    float rotationSpeedMax = 0;
    std::array<uint8_t, 4> colorMin{};
    std::array<uint8_t, 4> colorMax{};
    int emissionKeyCount = 0;
    std::array<rkEmissionKey, kMaxKeys> emissionKeys{};
    int lifeKeyCount = 0;
    std::array<rkLifeKey, kMaxKeys> lifeKeys{};
};

// An effect file: up to four emitters.
class rkEffectDef {
public:
    static constexpr int kMaxEmitters = 4;

    // Reads the effect XML; sprites come from the atlas (which may be null: no sprites). False,
    // logged, when the file is missing, malformed or has no "effect" root.
    [[nodiscard]] bool Load(const std::string& path, const rkImageAtlas* atlas);
    [[nodiscard]] bool Parse(const CXmlDocument& document, const std::string& name, const rkImageAtlas* atlas);

    int GetEmitterCount() const { return m_emitterCount; }
    const rkEmitterDef& GetEmitter(int index) const { return m_emitters[index]; }

private:
    int m_emitterCount = 0;
    std::array<rkEmitterDef, kMaxEmitters> m_emitters;
};
