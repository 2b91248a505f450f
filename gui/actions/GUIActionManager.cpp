/*
 * Keeps actions, outermost and inner alike, in one list from CreateAction until they are released
 * and moved to the pool. Update steps those that Run has set running; an inner action stays in the
 * list unstepped, because its composite passes the progress on to it. Release only marks an
 * action, and its object moves to the queue of its type afterwards, so a callback may release
 * actions while the list is being walked. The Create functions take an object from the pool or the
 * heap and initialise it, and the caller then has to run the outermost one before the cleanup in
 * Update reaches it.
 */
#include "gui/actions/GUIActionManager.h"

#include "gui/elements/Element.h"
#include "gui/actions/UIActionEase.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionRepeat.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionSpawn.h"
#include "gui/actions/UIActionTargeted.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Assert.h"
#include "utility/Var.h"

#include <algorithm>
#include <numbers>

namespace {

// The managers alive, so that a destroyed element reaches each one (there is normally one).
std::vector<CGUIActionManager*>& LiveManagers()
{
    // Built on first use, inside the first manager's constructor, so even a manager with static
    // storage is destroyed before this vector.
    static std::vector<CGUIActionManager*> managers;
    return managers;
}

} // namespace

CGUIActionManager::CGUIActionManager()
{
    LiveManagers().push_back(this);
}

CGUIActionManager::~CGUIActionManager()
{
    auto& managers = LiveManagers();
    // Leaving the list first keeps ForgetElement from reaching this manager while its actions are
    // being deleted.
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    // Inner actions are in this list as well, so a composite must not delete its parts: each
    // object is either here or in the pool and is deleted once.
    for (CUIAction* action : m_running)
        delete action;
    for (CUIAction*& head : m_poolHead) {
        while (head) {
            // The link is stored in the action itself, so it has to be read before the delete.
            CUIAction* next = head->m_nextPooled;
            delete head;
            head = next;
        }
    }
    m_running.clear();
}

void CGUIActionManager::Update(float dt)
{
    // Counted up before the walk, so actions created by callbacks carry the number of the pass
    // that is under way.
    ++m_pass;
    m_inPass = true;
    m_releasedInPass = false;
    // The list is compacted in place: kept is the next slot to write and never passes i, so no
    // unvisited entry is overwritten.
    size_t kept = 0;
    // Actions appended by callbacks during the pass are visited in the same pass.
    for (size_t i = 0; i < m_running.size(); ++i) {
        // Step can run a callback that creates actions and makes the vector reallocate, hence the
        // index loop and the copied pointer instead of an iterator or a reference.
        CUIAction* action = m_running[i];
        if (action->m_state == UI_ACTION_RELEASED) {
            Pool(action);
            continue;
        }
        if (action->m_state == UI_ACTION_RUNNING) {
            // Done is tested before the step, so the final state stays for one pass. A 1.0 second
            // interval action run alone with dt 0.5 gets progress 0, 0.5 and 1 in passes 1 to 3,
            // is released in pass 4 and pooled in pass 5.
            if (action->IsDone())
                action->Release();
            else
                action->Step(dt);
        } else if (!action->m_owner &&
                   (action->m_state == UI_ACTION_STOPPED || action->m_createdPass + 1 < m_pass)) {
            // An outermost action that stopped itself, or one never run by the end of the next
            // pass, would otherwise stay here for good.
            action->Release();
        }
        // An action released just above or during its own step is kept here too; it is pooled by
        // PoolReleased below or by the next pass.
        m_running[kept++] = action;
    }
    m_running.resize(kept);
    m_inPass = false;
    // Set by ReleaseWhere when a removal happened during the walk; those actions may sit in slots
    // already passed, so a second sweep collects them now.
    if (m_releasedInPass)
        PoolReleased();
}

CUIAction* CGUIActionManager::CreateAction(int type)
{
    // A pooled object keeps whatever its class does not reset, since only the common fields are
    // set here. The Init call that follows must therefore set every value the action depends on.
    CUIAction* action = TakePooled(type);
    if (!action)
        action = Construct(type);
    RK_ASSERT(nullptr != action);
    action->m_state = UI_ACTION_CREATED;
    action->m_target = nullptr;
    action->m_owner = nullptr;
    action->m_createdPass = m_pass;
    // The action is in the list before it is initialised or run, so one that is dropped by its
    // creator is still found and recycled.
    m_running.push_back(action);
    return action;
}

CUIAction* CGUIActionManager::Construct(int type)
{
    // Each id must build the class whose kType is that id: Create<T> casts the result without a
    // check, and Pool files the object under the type its constructor stored.
    switch (type) {
    case UI_ACTION_EXTRA: return new CUIActionExtra();
    case UI_ACTION_TARGETED: return new CUITargeted();
    case UI_ACTION_MOVE: return new CUIMove();
    case UI_ACTION_PARABOLIC_MOVE: return new CUIParabolicMove();
    case UI_ACTION_FADE: return new CUIFade();
    case UI_ACTION_DISCOLOR: return new CUIDiscolor();
    case UI_ACTION_SCALE: return new CUIScale();
    case UI_ACTION_SCALE_TREE: return new CUIScaleTree();
    case UI_ACTION_ROTATE: return new CUIRotate();
    case UI_ACTION_SHAKE: return new CUIShake(m_random);
    case UI_ACTION_DELAY: return new CUIDelay();
    case UI_ACTION_REPEAT: return new CUIRepeat();
    case UI_ACTION_REPEAT_FOREVER: return new CUIRepeatForever();
    case UI_ACTION_DYNAMIC_LABEL: return new CUIDynamicLabel();
    case UI_ACTION_SEQUENCE: return new CUISequence();
    case UI_ACTION_SPAWN: return new CUISpawn();
    case UI_ACTION_EASE_IN: return new CUIEaseIn();
    case UI_ACTION_EASE_OUT: return new CUIEaseOut();
    case UI_ACTION_EASE_IN_OUT: return new CUIEaseInOut();
    case UI_ACTION_EASE_SINE_IN: return new CUIEaseSineIn();
    case UI_ACTION_EASE_SINE_OUT: return new CUIEaseSineOut();
    case UI_ACTION_EASE_SINE_IN_OUT: return new CUIEaseSineInOut();
    case UI_ACTION_EASE_BACK_IN: return new CUIEaseBackIn();
    case UI_ACTION_EASE_BACK_OUT: return new CUIEaseBackOut();
    case UI_ACTION_EASE_BACK_IN_OUT: return new CUIEaseBackInOut();
    case UI_ACTION_EASE_BOUNCE_IN: return new CUIEaseBounceIn();
    case UI_ACTION_EASE_BOUNCE_OUT: return new CUIEaseBounceOut();
    case UI_ACTION_EASE_BOUNCE_IN_OUT: return new CUIEaseBounceInOut();
    case UI_ACTION_EASE_ELASTIC_IN: return new CUIEaseElasticIn();
    case UI_ACTION_EASE_ELASTIC_OUT: return new CUIEaseElasticOut();
    case UI_ACTION_EASE_ELASTIC_IN_OUT: return new CUIEaseElasticInOut();
    case UI_ACTION_EASE_CUBIC_IN: return new CUIEaseCubicIn();
    case UI_ACTION_EASE_CUBIC_OUT: return new CUIEaseCubicOut();
    case UI_ACTION_EASE_CUBIC_IN_OUT: return new CUIEaseCubicInOut();
    case UI_ACTION_CALL_FUNC: return new CUICallFunc();
    case UI_ACTION_CALL_FUNC_INTERVAL: return new CUICallFuncInterval();
    case UI_ACTION_PLAY_SOUND: return new CUIPlaySound();
    case UI_ACTION_VISIBLE: return new CUIVisible();
    default: return nullptr;
    }
}

CUIAction* CGUIActionManager::TakePooled(int type)
{
    // The type indexes the pool arrays, so an id outside them is turned away here; Construct then
    // returns null for it and the assertion in CreateAction fires.
    if (type < 0 || type >= UI_ACTION_TYPE_COUNT)
        return nullptr;
    // Taken from the head while Pool appends at the tail, so the object that has been pooled
    // longest is reused first and a recently released one keeps its released state for longer.
    CUIAction* action = m_poolHead[type];
    if (!action)
        return nullptr;
    m_poolHead[type] = action->m_nextPooled;
    // With the queue empty the tail has to be cleared too, or Pool would link the next action
    // behind one that is in use.
    if (!m_poolHead[type])
        m_poolTail[type] = nullptr;
    action->m_nextPooled = nullptr;
    --m_pooledCount;
    return action;
}

void CGUIActionManager::Pool(CUIAction* action)
{
    const int type = action->m_type;
    action->m_nextPooled = nullptr;
    if (m_poolTail[type])
        m_poolTail[type]->m_nextPooled = action;
    else
        m_poolHead[type] = action;
    m_poolTail[type] = action;
    ++m_pooledCount;
}

void CGUIActionManager::PoolReleased()
{
    size_t kept = 0;
    for (CUIAction* action : m_running) {
        if (action->m_state == UI_ACTION_RELEASED)
            Pool(action);
        else
            m_running[kept++] = action;
    }
    m_running.resize(kept);
}

CUIActionInterval* CGUIActionManager::CreateDelay(float duration)
{
    auto* delay = Create<CUIDelay>();
    delay->InitWithDuration(duration);
    return delay;
}

CUIMove* CGUIActionManager::CreateMoveX(float duration, float fromX, float toX)
{
    auto* move = Create<CUIMove>();
    // The two flags are the opposite of those in CreateMoveY, and the axis that is not animated
    // gets 0 for both ends.
    move->Init(duration, false, true, fromX, 0, toX, 0);
    return move;
}

CUIMove* CGUIActionManager::CreateMoveY(float duration, float fromY, float toY)
{
    auto* move = Create<CUIMove>();
    move->Init(duration, true, false, 0, fromY, 0, toY);
    return move;
}

CUIFade* CGUIActionManager::CreateFade(int fromAlpha, int toAlpha, bool showHide, float duration)
{
    auto* fade = Create<CUIFade>();
    fade->Init(duration, fromAlpha, toAlpha, showHide);
    return fade;
}

CUIScale* CGUIActionManager::CreateScale(float duration, float fromX, float fromY, float toX, float toY)
{
    auto* scale = Create<CUIScale>();
    scale->Init(duration, fromX, fromY, toX, toY);
    return scale;
}

CUIRotate* CGUIActionManager::CreateRotate(float duration, float fromDegrees, float toDegrees)
{
    auto* rotate = Create<CUIRotate>();
    // CUIRotate is given radians: 90 degrees becomes about 1.5708. The product is computed in
    // double and narrowed once at the end.
    constexpr double radiansPerDegree = std::numbers::pi / 180.0;
    rotate->Init(duration, static_cast<float>(fromDegrees * radiansPerDegree),
                 static_cast<float>(toDegrees * radiansPerDegree));
    return rotate;
}

CUIRepeatForever* CGUIActionManager::CreateRepeatForever(CUIActionInterval* action)
{
    auto* repeat = Create<CUIRepeatForever>();
    repeat->InitWithAction(action);
    return repeat;
}

CUIDynamicLabel* CGUIActionManager::CreateDynamicLabel(CLabel* label, float duration)
{
    auto* reveal = Create<CUIDynamicLabel>();
    reveal->Init(label, duration);
    return reveal;
}

CUISequence* CGUIActionManager::CreateSequence(CUIAction* one, CUIAction* two)
{
    auto* sequence = Create<CUISequence>();
    sequence->InitWithTwoActions(one, two);
    return sequence;
}

CUIAction* CGUIActionManager::CreateSequenceList(const IVarSet& actions)
{
    const int count = actions.Count();
    if (count < 1)
        return nullptr;
    // The cast is unchecked, so every entry of the set must hold a CUIAction pointer.
    auto item = [&actions](int index) { return static_cast<CUIAction*>(actions.GetPointer(index)); };
    if (count == 1)
        return CreateSequence(item(0), Create<CUIActionExtra>());
    // The nesting grows to the left: four items a, b, c, d become ((a, b), c), d, using three
    // sequences, and the last one made is the root to run.
    CUIAction* sequence = CreateSequence(item(0), item(1));
    for (int i = 2; i < count; ++i)
        sequence = CreateSequence(sequence, item(i));
    return sequence;
}

CUISpawn* CGUIActionManager::CreateSpawn(CUIAction* one, CUIAction* two)
{
    RK_ASSERT(nullptr != one);
    RK_ASSERT(nullptr != two);
    // Both durations are read before either pointer is replaced by a padded sequence. With 2.0 and
    // 0.5 seconds, the second action is followed by a 1.5 second delay, so it ends at a quarter of
    // the spawn's progress instead of being stretched over all of it.
    const float a = one->GetDuration();
    const float b = two->GetDuration();
    auto* spawn = Create<CUISpawn>();
    if (a > b)
        two = CreateSequence(two, CreateDelay(a - b));
    else if (a < b)
        one = CreateSequence(one, CreateDelay(b - a));
    spawn->InitWithTwoAction(one, two);
    return spawn;
}

CUIActionEase* CGUIActionManager::CreateEaseSineIn(CUIActionInterval* action)
{
    auto* ease = Create<CUIEaseSineIn>();
    ease->InitWithAction(action);
    return ease;
}

CUIActionEase* CGUIActionManager::CreateEaseSineOut(CUIActionInterval* action)
{
    auto* ease = Create<CUIEaseSineOut>();
    ease->InitWithAction(action);
    return ease;
}

CUICallFunc* CGUIActionManager::CreateCallFunc(std::function<void()> function)
{
    auto* call = Create<CUICallFunc>();
    call->SetFunction(std::move(function));
    return call;
}

CUICallFuncInterval* CGUIActionManager::CreateCallFuncInterval(std::function<void(float)> function, float duration)
{
    auto* call = Create<CUICallFuncInterval>();
    call->Init(std::move(function), duration);
    return call;
}

CUIPlaySound* CGUIActionManager::CreatePlaySound(const std::string& name)
{
    auto* sound = Create<CUIPlaySound>();
    sound->SetSound(name);
    return sound;
}

CUIVisible* CGUIActionManager::CreateVisible(bool visible)
{
    auto* action = Create<CUIVisible>();
    action->SetVisible(visible);
    return action;
}

CUITargeted* CGUIActionManager::CreateTargeted(CElement* realTarget, CUIAction* action)
{
    auto* targeted = Create<CUITargeted>();
    targeted->InitWithAction(realTarget, action);
    return targeted;
}

CUIAction* CGUIActionManager::CreateReverse(const CUIAction* action)
{
    return action ? action->CreateReverse(*this) : nullptr;
}

template <class Match> void CGUIActionManager::ReleaseWhere(Match&& match)
{
    bool released = false;
    for (CUIAction* action : m_running) {
        // Releasing a root also marks its inner actions, so later entries of the same tree are
        // skipped. The range loop relies on Release not adding actions to the list.
        if (action->m_state != UI_ACTION_RELEASED && match(action)) {
            // The composites that drive it go too: none may step an action that was pooled.
            action->GetRoot()->Release();
            released = true;
        }
    }
    if (!released)
        return;
    // During the pass the list is being walked: the pass pools them when it ends.
    if (m_inPass)
        m_releasedInPass = true;
    else
        PoolReleased();
}

void CGUIActionManager::RemoveActionsFromTarget(CElement* element)
{
    RK_ASSERT(nullptr != element);
    // Inner actions are matched as well, so one part bound to the element ends its whole tree,
    // even when the root has another target.
    ReleaseWhere([element](const CUIAction* action) { return action->GetTarget() == element; });
}

void CGUIActionManager::RemoveActionsFromTargetTree(CElement* element)
{
    if (!element)
        return;
    ReleaseWhere([element](const CUIAction* action) {
        const CElement* target = action->GetTarget();
        // Actions not started yet, or already stopped, have no target and are left alone.
        return target && target->IsWithin(element);
    });
}

bool CGUIActionManager::IsTargetActive(CElement* element) const
{
    RK_ASSERT(nullptr != element);
    return std::any_of(m_running.begin(), m_running.end(), [element](const CUIAction* action) {
        // The created state counts because a composite starts its inner actions with
        // StartWithTarget, which binds the target without setting them running. An action that was
        // never started has no target and cannot match.
        return action->GetTarget() == element &&
               (action->GetState() == UI_ACTION_CREATED || action->GetState() == UI_ACTION_RUNNING);
    });
}

void CGUIActionManager::ForgetElement(const CElement* element)
{
    for (CGUIActionManager* manager : LiveManagers()) {
        // RefersTo is asked instead of comparing targets, so an action that holds the element
        // besides its target is released too. This may happen inside a pass, in which case
        // ReleaseWhere leaves the pooling to Update.
        if (!manager->m_running.empty())
            manager->ReleaseWhere([element](const CUIAction* action) { return action->RefersTo(element); });
    }
}
