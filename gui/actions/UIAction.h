#pragma once

#include <cstdint>

class CElement;
class CGUIActionManager;

// The action type ids: the manager creates an action by its id, and pools released ones by it.
enum UIActionType : int {
    UI_ACTION_EXTRA = 0,
    UI_ACTION_TARGETED = 1,
    UI_ACTION_MOVE = 2,
    UI_ACTION_PARABOLIC_MOVE = 3,
    UI_ACTION_FADE = 4,
    UI_ACTION_DISCOLOR = 5,
    UI_ACTION_SCALE = 6,
    UI_ACTION_SCALE_TREE = 7,
    UI_ACTION_ROTATE = 8,
    UI_ACTION_SHAKE = 9,
    UI_ACTION_DELAY = 10,
    UI_ACTION_REPEAT = 11,
    UI_ACTION_REPEAT_FOREVER = 12,
    UI_ACTION_DYNAMIC_LABEL = 13,
    UI_ACTION_SEQUENCE = 14,
    UI_ACTION_SPAWN = 15,
    UI_ACTION_EASE_IN = 16,
    UI_ACTION_EASE_OUT = 17,
    UI_ACTION_EASE_IN_OUT = 18,
    UI_ACTION_EASE_SINE_IN = 19,
    UI_ACTION_EASE_SINE_OUT = 20,
    UI_ACTION_EASE_SINE_IN_OUT = 21,
    UI_ACTION_EASE_BACK_IN = 22,
    UI_ACTION_EASE_BACK_OUT = 23,
    UI_ACTION_EASE_BACK_IN_OUT = 24,
    UI_ACTION_EASE_BOUNCE_IN = 25,
    UI_ACTION_EASE_BOUNCE_OUT = 26,
    UI_ACTION_EASE_BOUNCE_IN_OUT = 27,
    UI_ACTION_EASE_ELASTIC_IN = 28,
    UI_ACTION_EASE_ELASTIC_OUT = 29,
    UI_ACTION_EASE_ELASTIC_IN_OUT = 30,
    UI_ACTION_EASE_CUBIC_IN = 31,
    UI_ACTION_EASE_CUBIC_OUT = 32,
    UI_ACTION_EASE_CUBIC_IN_OUT = 33,
    UI_ACTION_CALL_FUNC = 34,
    UI_ACTION_CALL_FUNC_INTERVAL = 35,
    UI_ACTION_PLAY_SOUND = 36,
    UI_ACTION_VISIBLE = 37,
    UI_ACTION_TYPE_COUNT = 38,
};

enum UIActionState : int {
    UI_ACTION_CREATED = 0,
    UI_ACTION_RUNNING = 1,
    UI_ACTION_STOPPED = 2,
    UI_ACTION_RELEASED = 3,
};

// A small timed change of a GUI element. The manager creates, steps and recycles every action;
// users compose them and run the outermost one. A composite drives its inner actions itself and
// is their owner in the tree: releasing it releases them.
class CUIAction {
public:
    virtual ~CUIAction() = default;
    CUIAction(const CUIAction&) = delete;
    CUIAction& operator=(const CUIAction&) = delete;

    virtual void StartWithTarget(CElement* target);
    virtual bool IsDone() const { return true; }
    virtual void Stop();
    virtual void Release();
    virtual void Run(CElement* target);
    virtual void Update(float /*t*/) {}
    virtual void Step(float dt) = 0;
    // True when the action works on the element: its target, or an element it holds besides.
    virtual bool RefersTo(const CElement* element) const { return element == m_target; }
    // A new action from the manager that plays this one backwards; null when it cannot.
    [[nodiscard]] virtual CUIAction* CreateReverse(CGUIActionManager& /*manager*/) const { return nullptr; }

    int GetType() const { return m_type; }
    int GetState() const { return m_state; }
    float GetDuration() const { return m_duration; }
    CElement* GetTarget() const { return m_target; }
    // The composite that drives this action; null for an outermost one.
    CUIAction* GetOwner() const { return m_owner; }
    // The outermost action of the tree this one belongs to.
    CUIAction* GetRoot();

protected:
    explicit CUIAction(int type) : m_type(type) {}
    // Makes the action an inner action of a composite.
    void Adopt(CUIAction* inner) { inner->m_owner = this; }
    bool IsReleased() const { return m_state == UI_ACTION_RELEASED; }

    int m_type = 0;
    int m_state = UI_ACTION_CREATED;
    float m_duration = 0;
    CElement* m_target = nullptr;

private:
    friend class CGUIActionManager;

    CUIAction* m_owner = nullptr;
    // The manager's bookkeeping: the next action of its type in the pool, and the pass in which it
    // was handed out.
    CUIAction* m_nextPooled = nullptr;
    uint32_t m_createdPass = 0;
};

// An action with a duration: Step advances its clock and updates it with the progress 0..1.
class CUIActionInterval : public CUIAction {
public:
    void StartWithTarget(CElement* target) override;
    bool IsDone() const override { return m_elapsed >= m_duration; }
    void Step(float dt) override;
    // A duration of exactly 0 becomes the smallest float step, so the progress never divides by 0.
    bool InitWithDuration(float duration);
    float GetElapsed() const { return m_elapsed; }

protected:
    using CUIAction::CUIAction;

    float m_elapsed = 0;
    bool m_firstStep = true;
};

// An action that happens at once, on its first update after it was started. It counts as done
// only once it has happened, so one run on its own takes effect before the manager releases it.
class CUIActionInstant : public CUIAction {
public:
    void StartWithTarget(CElement* target) override;
    bool IsDone() const override { return m_performed; }
    void Update(float t) final;
    void Step(float dt) override;

protected:
    using CUIAction::CUIAction;
    virtual void Perform() = 0;

private:
    bool m_performed = false;
};

// An empty filler: it pads a sequence of one action.
class CUIActionExtra final : public CUIAction {
public:
    static constexpr int kType = UI_ACTION_EXTRA;
    CUIActionExtra() : CUIAction(kType) {}
    void Step(float /*dt*/) override {}
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;
};

inline constexpr float kSmallestDuration = 1.1920929e-7f;
