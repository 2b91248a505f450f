/*
 * Simulates and draws the particles of one emitter in an array whose first m_liveCount slots are
 * in use. Init binds a definition and resets what an earlier effect left in the pooled emitter;
 * Start places it and turns emission on. Update then sets the emission rate from its track, moves
 * the live particles along their life keys and spawns new ones. Init has to come before Start,
 * which reads the definition without a check.
 */
#include "core/effects/rkParticleEmitter.h"

#include "core/effects/rkEffectDef.h"
#include "core/effects/rkParticleRandom.h"
#include "core/graphics/rkSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A particle's drawn size is its scale times these factors: the particle size over the sprite's.
// An emitter without a sprite draws nothing, so its factors stay 1 instead of dividing by zero.
void SizeFactors(const rkEmitterDef& definition, float scale, float& x, float& y)
{
    x = y = 1;
    if (!definition.sprite)
        return;
    // A 32-wide particle at scale 1.5 on a 64-wide sprite gives 0.75.
    if (definition.spriteWidth > 0)
        x = definition.particleWidth * scale / definition.spriteWidth;
    if (definition.spriteHeight > 0)
        y = definition.particleHeight * scale / definition.spriteHeight;
}

// A colour channel: the factor times the byte. Factors belong in 0..1, but a rate keeps running
// after the last life key it was set for, and a last key applies its values whatever its flags (-1
// for a colour it leaves out); a factor out of range would wrap round the byte and show a faded
// particle again, so it is held to 0..1 (NaN counts as 0).
uint32_t ColorChannel(float factor, uint8_t value)
{
    // Written as a negation because every ordered comparison with NaN is false; factor <= 0 would
    // let it through.
    if (!(factor > 0))
        return 0;
    return static_cast<uint32_t>(std::min(factor, 1.0f) * value);
}

// Picks a byte from min to max inclusive: 10 and 12 give a range of 3, so x % 3 adds 0, 1 or 2.
// When max is one below min the unsigned range is 0, and the raw bits are used to avoid a division
// by zero.
uint8_t DrawColor(uint8_t min, uint8_t max)
{
    const uint32_t range = static_cast<uint32_t>(max) - min + 1;
    const uint32_t x = rkParticleRandom::NextBits();
    return static_cast<uint8_t>(min + (range == 0 ? x : x % range));
}

float Lerp(float min, float max, float f)
{
    return min + (max - min) * f;
}

} // namespace

void rkParticleEmitter::Init(const rkEmitterDef* definition)
{
    m_definition = definition;
    SizeFactors(*definition, 1, m_sizeFactorX, m_sizeFactorY);
    m_liveCount = 0;
    m_emitting = false;
    m_elapsed = 0;
    m_emissionKey = 0;
    // Key 0 is read even when the file gave none; its default quantity of 0 then means that
    // nothing is emitted.
    m_rate = definition->emissionKeys[0].quantity;
    m_rateChange = 0;
    m_carry = 0;
    m_angle = 0;
    m_scale = 1;
    m_previousX = m_previousY = m_x = m_y = 0;
}

void rkParticleEmitter::Start(float x, float y, float scale, float angle)
{
    m_angle = angle;
    m_scale = scale;
    SizeFactors(*m_definition, scale, m_sizeFactorX, m_sizeFactorY);
    // Both positions start equal, so the first particles are not spread along a line from the old
    // place. The offset is neither scaled nor rotated.
    m_previousX = m_x = x + m_definition->offsetX;
    m_previousY = m_y = y + m_definition->offsetY;
    m_emitting = true;
    m_elapsed = 0;
}

void rkParticleEmitter::Stop(bool clear)
{
    m_emitting = false;
    if (clear)
        m_liveCount = 0;
}

// Spawn places new particles between the previous and the current position. With move, live
// particles and the previous position shift by the same amount, so the whole picture travels
// along. Without it, live particles stay behind and an emitting emitter leaves a trail: going from
// x 0 to 10, it spreads births over 0 to 10. When it is not emitting, both ends are set to the
// target.
void rkParticleEmitter::SetPosition(bool move, float x, float y)
{
    const float targetX = x + m_definition->offsetX;
    const float targetY = y + m_definition->offsetY;
    if (move) {
        const float dx = targetX - m_x, dy = targetY - m_y;
        for (int i = 0; i < m_liveCount; ++i) {
            m_particles[i].x += dx;
            m_particles[i].y += dy;
        }
        m_previousX += dx;
        m_previousY += dy;
    } else if (m_emitting) {
        m_previousX = m_x;
        m_previousY = m_y;
    } else {
        m_previousX = targetX;
        m_previousY = targetY;
    }
    m_x = targetX;
    m_y = targetY;
}

// Spawn reads the size at birth, so particles already alive stay where they are.
void rkParticleEmitter::SetEmitSize(float width, float height)
{
    m_definition->shapeSize = {width, height};
}

// m_emissionKey is the key being approached, and the rate changes linearly on the way to it. With
// quantity 10 at time 0 and 30 at time 1, a first step of 0.2 sets a slope of (30 - 10) / 0.8 = 25
// per second; later steps return early until time 1 is reached.
void rkParticleEmitter::AdvanceEmissionTrack(float dt)
{
    const rkEmitterDef& definition = *m_definition;
    m_elapsed += dt;
    m_rate += m_rateChange * dt;
    if (!definition.looping && m_elapsed >= definition.emissionLife)
        m_emitting = false;
    const int count = definition.emissionKeyCount;
    int k = m_emissionKey;
    if (count == 0 || m_elapsed < definition.emissionKeys[k].time)
        return;
    // The clock does not wrap, so a looping emitter stays at the last key's rate.
    if (k >= count - 1) {
        m_rateChange = 0;
        m_rate = definition.emissionKeys[k].quantity;
        return;
    }
    for (;;) {
        const rkEmissionKey& next = definition.emissionKeys[k + 1];
        const float d = next.time - m_elapsed;
        // Dividing by at least dt keeps the next step from overshooting: with 0.01 s left and
        // steps of 0.05 s, the rate lands on the target in one step.
        if (d >= 0)
            m_rateChange = (next.quantity - m_rate) / std::max(d, dt);
        if (m_elapsed < next.time) {
            m_emissionKey = k + 1;
            return;
        }
        // A long step may pass several keys at once, so the search goes on to the one still ahead
        // or to the last.
        ++k;
        if (k == count - 1) {
            m_emissionKey = k;
            m_rateChange = 0;
            m_rate = definition.emissionKeys[k].quantity;
            return;
        }
    }
}

// Returns false once the particle's life is used up. The position moves first, with the velocity
// and speed factor from the start of the step; m_scale stretches the path but not the stored
// velocity.
bool rkParticleEmitter::Move(rkParticle& p, float dt) const
{
    const float step = p.speedFactor * dt * m_scale;
    p.x += p.velocityX * step;
    p.y += p.velocityY * step;
    p.velocityY += p.gravity * dt;
    p.speedFactor += p.speedRate * dt;
    p.gravity += p.gravityRate * dt;
    p.scale += p.scaleRate * dt;
    p.rotation += p.rotationSpeed * dt;
    p.rotationSpeed += p.rotationSpeedRate * dt;
    p.redFactor += p.redRate * dt;
    p.greenFactor += p.greenRate * dt;
    p.blueFactor += p.blueRate * dt;
    p.alphaFactor += p.alphaRate * dt;
    p.age += dt;
    return p.age < p.life;
}

// Sets the rates once per key, and Move applies them until the next one. With a life of 2, a key
// at 0.5 falls at age 1; a speed factor of 1 at age 0.2 heading for 3 gets (3 - 1) / 0.8 = 2.5 per
// second.
void rkParticleEmitter::AdvanceLifeTrack(rkParticle& p, float dt) const
{
    const rkEmitterDef& definition = *m_definition;
    const int n = definition.lifeKeyCount;
    int j = p.lifeKey;
    // The first test also covers an empty track, where n - 1 is -1, and a single key, whose values
    // then hold for the whole life.
    if (j >= n - 1 || p.age < p.life * definition.lifeKeys[j].life)
        return;
    for (;;) {
        ++j;
        p.lifeKey = static_cast<uint16_t>(j);
        const rkLifeKey& key = definition.lifeKeys[j];
        const float keyAge = p.life * key.life;
        const float t = keyAge - p.age;
        if (t >= 0) {
            const float h = 1 / std::max(t, dt);
            const uint8_t flags = key.flags;
            // Speed and colour are kept as factors, but gravity, scale and rotation speed as
            // products with their base value: a key scale of 1.5 on a base of 2 aims for 3.
            p.speedRate = flags & kLifeKeySpeed ? h * (key.speed - p.speedFactor) : 0;
            p.gravityRate = flags & kLifeKeyGravity ? h * (key.gravity * p.baseGravity - p.gravity) : 0;
            p.scaleRate = flags & kLifeKeyScale ? h * (key.scale * p.baseScale - p.scale) : 0;
            p.rotationSpeedRate =
                flags & kLifeKeyRotationSpeed ? h * (key.rotationSpeed * p.baseRotationSpeed - p.rotationSpeed) : 0;
            const bool color = flags & kLifeKeyColor;
            p.redRate = color ? h * (key.r - p.redFactor) : 0;
            p.greenRate = color ? h * (key.g - p.greenFactor) : 0;
            p.blueRate = color ? h * (key.b - p.blueFactor) : 0;
            p.alphaRate = flags & kLifeKeyAlpha ? h * (key.a - p.alphaFactor) : 0;
            p.redFactor = std::clamp(p.redFactor, 0.0f, 1.0f);
            p.greenFactor = std::clamp(p.greenFactor, 0.0f, 1.0f);
            p.blueFactor = std::clamp(p.blueFactor, 0.0f, 1.0f);
            p.alphaFactor = std::clamp(p.alphaFactor, 0.0f, 1.0f);
        }
        if (p.age < keyAge)
            return;
        if (j == n - 1) {
            p.speedFactor = key.speed;
            p.gravity = key.gravity * p.baseGravity;
            p.scale = key.scale * p.baseScale;
            p.rotationSpeed = key.rotationSpeed * p.baseRotationSpeed;
            p.redFactor = key.r;
            p.greenFactor = key.g;
            p.blueFactor = key.b;
            p.alphaFactor = key.a;
            p.speedRate = p.gravityRate = p.scaleRate = p.rotationSpeedRate = 0;
            p.redRate = p.greenRate = p.blueRate = p.alphaRate = 0;
            return;
        }
    }
}

// The slot may hold a dead particle's data, so every field is written; a field added to rkParticle
// has to be set here too.
void rkParticleEmitter::Spawn(rkParticle& p)
{
    const rkEmitterDef& d = *m_definition;
    p.age = 0;
    p.lifeKey = 0;
    p.life = Lerp(d.lifeMin, d.lifeMax, rkParticleRandom::NextFloat());

    const float width = d.shapeSize[0];
    const float height = d.shapeSize[1];
    const float u = rkParticleRandom::NextFloat();
    p.x = m_previousX + (m_x - m_previousX) * u;
    p.y = m_previousY + (m_y - m_previousY) * u;
    if (d.shape == kShapePoint) {
        // A jitter of up to 2 points.
        const float fx = rkParticleRandom::NextFloat();
        const float fy = rkParticleRandom::NextFloat();
        p.x += (4 * fx - 2) * m_scale;
        p.y += (4 * fy - 2) * m_scale;
    } else if (d.shape == kShapeArea) {
        const float fx = rkParticleRandom::NextFloat();
        const float fy = rkParticleRandom::NextFloat();
        p.x += (fx * 2 * width - width) * 0.5f * m_scale;
        p.y += (fy * 2 * height - height) * 0.5f * m_scale;
    } else if (d.shape == kShapeLine) {
        // Our placement for lines: uniform along a segment of the line's length centred on the
        // emitter and lying along its angle offset.
        const float t = rkParticleRandom::NextFloat() - 0.5f;
        p.x += std::cos(m_angle) * t * width * m_scale;
        p.y += std::sin(m_angle) * t * width * m_scale;
    } else if (d.shape == kShapeEllipse) {
        // Our placement for ellipses: uniform over the disc of the radius (the square root keeps the
        // density even from the centre to the rim).
        const float radius = std::sqrt(rkParticleRandom::NextFloat()) * width * m_scale;
        const float turn = rkParticleRandom::NextFloat() * 2 * std::numbers::pi_v<float>;
        p.x += std::cos(turn) * radius;
        p.y += std::sin(turn) * radius;
    }

    const float direction = m_angle + Lerp(d.directionMin, d.directionMax, rkParticleRandom::NextFloat());
    const float speed = Lerp(d.speedMin, d.speedMax, rkParticleRandom::NextFloat());
    p.velocityX = std::cos(direction) * speed;
    p.velocityY = std::sin(direction) * speed;
    p.speedFactor = 1;
    p.speedRate = 0;
    p.baseGravity = p.gravity = Lerp(d.gravityMin, d.gravityMax, rkParticleRandom::NextFloat());
    p.gravityRate = 0;
    p.baseScale = p.scale = Lerp(d.scaleMin, d.scaleMax, rkParticleRandom::NextFloat());
    p.scaleRate = 0;
    if (d.rotationFollowsDirection != 0)
        p.rotation = m_angle + direction;
    else
        p.rotation = m_angle + Lerp(d.rotationMin, d.rotationMax, rkParticleRandom::NextFloat());
    p.baseRotationSpeed = p.rotationSpeed =
        Lerp(d.rotationSpeedMin, d.rotationSpeedMax, rkParticleRandom::NextFloat());
    p.rotationSpeedRate = 0;
    p.r = DrawColor(d.colorMin[0], d.colorMax[0]);
    p.g = DrawColor(d.colorMin[1], d.colorMax[1]);
    p.b = DrawColor(d.colorMin[2], d.colorMax[2]);
    p.a = DrawColor(d.colorMin[3], d.colorMax[3]);
    p.redFactor = p.greenFactor = p.blueFactor = p.alphaFactor = 1;
    p.redRate = p.greenRate = p.blueRate = p.alphaRate = 0;
    // The first key's factors apply from birth, whatever its life value. The base values stay as
    // drawn, because later keys multiply them again.
    if (d.lifeKeyCount > 0) {
        const rkLifeKey& first = d.lifeKeys[0];
        p.speedFactor = first.speed;
        p.gravity = p.baseGravity * first.gravity;
        p.scale = p.baseScale * first.scale;
        p.rotationSpeed = p.baseRotationSpeed * first.rotationSpeed;
        p.redFactor = first.r;
        p.greenFactor = first.g;
        p.blueFactor = first.b;
        p.alphaFactor = first.a;
    }
}

void rkParticleEmitter::Update(float dt)
{
    if (m_emitting)
        AdvanceEmissionTrack(dt);

    for (int i = 0; i < m_liveCount;) {
        rkParticle& particle = m_particles[i];
        if (!Move(particle, dt)) {
            // The last live particle takes the slot, which is processed again.
            particle = m_particles[--m_liveCount];
            continue;
        }
        AdvanceLifeTrack(particle, dt);
        ++i;
    }

    // The track may have ended emission earlier in this same step. Spawning comes last, so new
    // particles first move in the next step.
    if (!m_emitting)
        return;
    // The fraction is carried so that low rates still emit: 10 per second at 0.25 s is 2.5, which
    // gives 2 now and 3 in the next step.
    const float total = m_rate * dt + m_carry;
    const float whole = std::trunc(total);
    m_carry = total - whole;
    // More than the 100 slots could never be made; the cap also keeps the conversion defined.
    const int count = whole > kMaxParticles ? kMaxParticles : static_cast<int>(whole);
    // Particles that find no free slot are dropped, not made up for later.
    for (int i = 0; i < count && m_liveCount < kMaxParticles; ++i)
        Spawn(m_particles[m_liveCount++]);
}

void rkParticleEmitter::Draw() const
{
    rkSprite* sprite = m_definition ? m_definition->sprite.get() : nullptr;
    if (!sprite)
        return;
    for (int i = 0; i < m_liveCount; ++i) {
        const rkParticle& p = m_particles[i];
        // Red is the lowest byte and alpha the highest: full red with full alpha is 0xFF0000FF.
        const uint32_t color = ColorChannel(p.redFactor, p.r) | ColorChannel(p.greenFactor, p.g) << 8 |
                               ColorChannel(p.blueFactor, p.b) << 16 | ColorChannel(p.alphaFactor, p.a) << 24;
        // The sprite is shared by every emitter of this definition, so the colour has to be set
        // again before each draw.
        sprite->SetVertexColor(color, -1);
        sprite->DrawTransformed(p.x, p.y, p.rotation, p.scale * m_sizeFactorX, p.scale * m_sizeFactorY);
    }
}
