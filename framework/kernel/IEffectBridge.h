#pragma once

#include <memory>
#include <string>

class rkEffect;

// Sole ownership of an effect for code that does not link the engine: the deleter travels with it,
// so the kernel can pass it on without seeing the effect's type.
using rkEffectPtr = std::unique_ptr<rkEffect, void (*)(rkEffect*)>;

// The engine's particle effects as the kernel hands them out. The kernel links no drawing code,
// so the shell, which links the engine, installs the bridge. File names come with their folder.
class IEffectBridge {
public:
    virtual ~IEffectBridge() = default;

    // Appended to an effect layer (0 to 2), which deletes it once it has died; null when the file
    // cannot be loaded.
    virtual rkEffect* AddEffect(int layer, const std::string& fileName) = 0;
    // Owned, updated and drawn by the caller; null when the file cannot be loaded.
    virtual rkEffectPtr CreateEffect(const std::string& fileName) = 0;

    // Effects that AddEffect put on a layer, for holders that do not link the engine. An effect
    // that is no longer on a layer (it died and was deleted) is left alone, so a holder's stale
    // pointer does no harm.
    // Starts emitting at (x, y) with the scale over an emitter area of that size.
    virtual void StartEffect(rkEffect* effect, float x, float y, float scale, float areaWidth, float areaHeight) = 0;
    // Stops emitting; cleared, its particles go at once and the effect leaves its layer.
    virtual void StopEffect(rkEffect* effect, bool clearParticles) = 0;
};
