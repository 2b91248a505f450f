#pragma once

#include "gui/actions/PresentationRandom.h"
#include "gui/actions/UIAction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CElement;
class CLabel;
class IVarSet;
class CUIActionEase;
class CUIFade;
class CUIMove;
class CUIRepeatForever;
class CUIRotate;
class CUIScale;
class CUISequence;
class CUISpawn;
class CUITargeted;
class CUIDynamicLabel;
class CUICallFunc;
class CUICallFuncInterval;
class CUIPlaySound;
class CUIVisible;

// Owns every UI action: hands them out (recycled by type from a pool of released ones), steps the
// running ones once per frame, and pools them when they end. Whoever owns it creates it, calls
// Update once per frame with the elapsed seconds, and destroys it; nothing else is needed.
//
// Actions never outlive their elements: an element that goes releases every action that works on
// it. Actions created but never run, and outermost actions that stopped themselves, are released
// at the manager's next passes, so the running list and the pool stay bounded.
class CGUIActionManager {
public:
    CGUIActionManager();
    virtual ~CGUIActionManager();
    CGUIActionManager(const CGUIActionManager&) = delete;
    CGUIActionManager& operator=(const CGUIActionManager&) = delete;

    // The step of every running action; releases done ones and pools released ones.
    virtual void Update(float dt);

    // A new action of a type id (0..37), reused from the pool when one of that type is there.
    [[nodiscard]] CUIAction* CreateAction(int type);
    template <class T> T* Create() { return static_cast<T*>(CreateAction(T::kType)); }

    CUIActionInterval* CreateDelay(float duration);
    CUIMove* CreateMoveX(float duration, float fromX, float toX);
    CUIMove* CreateMoveY(float duration, float fromY, float toY);
    // Alphas 0..255.
    CUIFade* CreateFade(int fromAlpha, int toAlpha, bool showHide, float duration);
    CUIScale* CreateScale(float duration, float fromX, float fromY, float toX, float toY);
    // Angles in degrees.
    CUIRotate* CreateRotate(float duration, float fromDegrees, float toDegrees);
    CUIRepeatForever* CreateRepeatForever(CUIActionInterval* action);
    CUIDynamicLabel* CreateDynamicLabel(CLabel* label, float duration);
    CUISequence* CreateSequence(CUIAction* one, CUIAction* two);
    // Nested sequences of the set's action pointers, first to last; null for an empty set.
    [[nodiscard]] CUIAction* CreateSequenceList(const IVarSet& actions);
    // The shorter action is padded with a delay.
    CUISpawn* CreateSpawn(CUIAction* one, CUIAction* two);
    CUIActionEase* CreateEaseSineIn(CUIActionInterval* action);
    CUIActionEase* CreateEaseSineOut(CUIActionInterval* action);
    CUICallFunc* CreateCallFunc(std::function<void()> function);
    CUICallFuncInterval* CreateCallFuncInterval(std::function<void(float)> function, float duration);
    CUIPlaySound* CreatePlaySound(const std::string& name);
    CUIVisible* CreateVisible(bool visible);
    CUITargeted* CreateTargeted(CElement* realTarget, CUIAction* action);
    // An action that plays the given one backwards; null for a type that cannot be reversed.
    [[nodiscard]] CUIAction* CreateReverse(const CUIAction* action);

    // Release every action whose target is the element (or, for the tree, the element or one of
    // its descendants), together with the composites that drive them.
    void RemoveActionsFromTarget(CElement* element);
    void RemoveActionsFromTargetTree(CElement* element);
    // True while an action bound to the element is created or running.
    bool IsTargetActive(CElement* element) const;

    // The stream that shakes and other presentation effects draw from.
    CPresentationRandom& GetRandom() { return m_random; }
    int GetRunningCount() const { return static_cast<int>(m_running.size()); }
    int GetPooledCount() const { return m_pooledCount; }

    // Called by an element that had actions bound to it, as it is destroyed.
    static void ForgetElement(const CElement* element);

private:
    template <class Match> void ReleaseWhere(Match&& match);
    // Moves released actions from the running list to the pool.
    void PoolReleased();
    void Pool(CUIAction* action);
    CUIAction* TakePooled(int type);
    CUIAction* Construct(int type);

    std::vector<CUIAction*> m_running;
    // The pool: a queue of released actions per type, oldest release first.
    CUIAction* m_poolHead[UI_ACTION_TYPE_COUNT] = {};
    CUIAction* m_poolTail[UI_ACTION_TYPE_COUNT] = {};
    int m_pooledCount = 0;
    uint32_t m_pass = 0;
    bool m_inPass = false;
    bool m_releasedInPass = false;
    CPresentationRandom m_random;
};
