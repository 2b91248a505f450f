#pragma once

#include <cstdint>

// One soldier figure of an army's formation, as the formation drives it: where it stands in the
// formation, which way it faces, what it does, and its fall. The soldier figures on the map
// implement it; the formation's rules need nothing more, so they run without drawing.
class IFormationFigure {
public:
    // The soldier actions a formation asks for.
    enum Action : int {
        STANDBY = 0,
        READY = 3,
        UNDO_READY = 4,
        ATTACK = 5,
        MOVE = 8,
        DIE = 10,
        CHEER = 11,
        BUILD = 12,
        STOP = 14,
    };

    virtual ~IFormationFigure() = default;

    // Dying or fading out.
    virtual bool IsDying() const = 0;
    // Its fall has faded away: the formation lets it go.
    virtual bool IsFadedOut() const = 0;
    virtual void PlayDie() = 0;
    // Its place in the formation, from the army's position.
    virtual void SetOffset(float x, float y) = 0;
    virtual float GetOffsetY() const = 0;
    // The army's position on the map and the height it stands at.
    virtual void SetPosition(float x, float y, float uprightY) = 0;
    virtual void SetDirection(int direction) = 0;
    virtual void SetAlpha(float alpha) = 0;
    // The size it is drawn at, over its own.
    virtual void SetViewScale(float scale) = 0;
    virtual void SetColor(uint32_t color) = 0;
    virtual void SetAction(int action, int variant) = 0;
    // Ready while its army is chosen, and back.
    virtual void PlaySelect() = 0;
    virtual void PlayUnselect() = 0;
    // Stops marching and stands.
    virtual void PlayMoveEnd() = 0;
    // Fades in from nothing.
    virtual void FadeIn() = 0;
    // Attacks after the delay in seconds; only the figure with the effect plays the strike.
    virtual void PlayAttack(int variant, float delay, bool withEffect) = 0;
    virtual void PlayMove(bool withSound) = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
};
