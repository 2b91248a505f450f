#pragma once

#include "framework/mapview/figures/FormationFigure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEntityAnimation;
class CPresentationRandom;
class rkElement;
class rkLibrary;
class rkSprite;
struct MotionDef;
struct MotionEntry;

// What a soldier figure draws with; any of them may be missing.
struct CSoldierResources {
    // The army kind's soldier library; without it the figure draws nothing but its shadow.
    const rkLibrary* library = nullptr;
    rkSprite* shadow = nullptr;
    // The strikes an attack motion names play here.
    CEntityAnimation* animations = nullptr;
    // The idle variants and falls are drawn from it; without it a figure never idles.
    CPresentationRandom* random = nullptr;
    // The insignia the art wears (the item named after its country) and the one the figure wears
    // instead; both or neither.
    const std::string* insigniaWorn = nullptr;
    const std::string* insigniaOwn = nullptr;
    // Plays a motion's sound; none plays without it.
    std::function<void(const char*)> sound;
};

// One animated soldier figure: it plays the motions of its army kind's motion set (standing,
// idling, attacking, moving, falling) as element animations of the kind's soldier library, chains
// them (an attack goes on to its reload and finish, then back to standing), fades, faces left or
// right and draws itself, in its country's colour, with an optional shadow.
class CUnitSoldier : public IFormationFigure {
public:
    using Resources = CSoldierResources;

    // Standing from the start. The coat colour fills the pictures that ask for the country colour.
    CUnitSoldier(const MotionDef& motion, const Resources& resources, int preferredVariant, uint32_t coatColor);
    ~CUnitSoldier() override;
    CUnitSoldier(const CUnitSoldier&) = delete;
    CUnitSoldier& operator=(const CUnitSoldier&) = delete;

    bool IsDying() const override { return m_action == DIE || m_fade == FADING_OUT; }
    bool IsFadedOut() const override { return m_alpha <= 0; }
    // A falling motion when the set has one, else a fade over half a second.
    void PlayDie() override;
    void SetOffset(float x, float y) override;
    float GetOffsetY() const override { return m_offsetY; }
    void SetPosition(float x, float y, float uprightY) override;
    // 0..3; 0 and 2 face left. A ship turning to the other side restarts its action in the
    // other side's variant.
    void SetDirection(int direction) override;
    void SetAlpha(float alpha) override { m_alpha = alpha; }
    void SetColor(uint32_t color) override { m_tint = color; }
    void SetAction(int action, int variant) override { StartAction(action, variant); }
    void PlayAttack(int variant, float delay, bool withEffect) override;
    void PlayMove(bool withSound) override;
    void Update(float dt) override;
    void Draw() override;

    // Ready while chosen: held on its last frame until unselected.
    void PlaySelect() override;
    void PlayUnselect() override;
    void PlayMoveEnd() override;
    void FadeIn() override;

    // Starts the motion of the action and variant; false, leaving the figure frozen on its
    // current motion, when the set has none.
    bool StartAction(int action, int variant);
    int GetAction() const { return m_action; }
    float GetActionTime() const { return m_actionTime; }
    // Seconds from the start of the attack until it ends, and until its blow lands.
    float GetAttackEndTime() const { return m_attackEndTime; }
    float GetHitTime() const { return m_hitTime; }
    // Not attacking, or the attack's blow has landed.
    bool IsAttackHitReached() const;
    float GetAlpha() const { return m_alpha; }
    const MotionDef& GetMotion() const { return m_definition; }
    void SetViewScale(float scale) override { m_viewScale = scale; }
    void SetBaseScale(float scale) { m_baseScale = scale; }
    // Upright on the map (the depth follows the ground) or flat in a form.
    void SetStandMode(bool stand) { m_standMode = stand; }

private:
    enum Fade : int { NO_FADE, FADING_OUT, FADING_IN };
    // The motion's types beyond the formation's actions.
    static constexpr int RANDOM = 1, RELOAD = 6, FINISH = 7, BACK = 13;
    static constexpr float kDefaultAttackEnd = 0.9f;
    static constexpr float kDefaultHitTime = 0.7f;

    const MotionEntry* FindMotion(int type, int index) const;
    int CountMotions(int type) const;
    std::unique_ptr<rkElement> MakeElement(const MotionEntry& motion) const;
    // The motion's element from its start; null for a motion without one.
    rkElement* StartElement(const MotionEntry& motion);
    // What follows a motion that came to its end.
    void FollowEndedAction();
    void StartAttackEffect(float delay);

    const MotionDef& m_definition;
    Resources m_resources;
    uint32_t m_coatColor = 0;
    // One element per motion of the definition, in its order; null for a motion without one.
    std::vector<std::unique_ptr<rkElement>> m_elements;
    rkElement* m_back = nullptr;
    const MotionEntry* m_backMotion = nullptr;
    rkElement* m_current = nullptr;
    const MotionEntry* m_currentMotion = nullptr;
    int m_action = STANDBY;
    int m_preferredVariant = 0;
    float m_offsetX = 0, m_offsetY = 0;
    float m_x = 0, m_y = 0, m_uprightY = 0;
    int m_direction = 1;
    float m_mirror = 1;
    float m_viewScale = 1;
    float m_baseScale = 0.5f;
    bool m_standMode = true;
    float m_actionTime = 0;
    float m_attackEndTime = kDefaultAttackEnd;
    float m_hitTime = kDefaultHitTime;
    float m_attackDelay = 0;
    bool m_playing = false;
    int m_fade = NO_FADE;
    float m_alpha = 1;
    uint32_t m_tint = 0xFFFFFFFFu;
};
