/*
 * Plays one soldier's motions as a small state machine and draws the current one. StartAction
 * picks a motion entry and rewinds its ready-made element, Update runs the clock, the fade and the
 * element, and FollowEndedAction chooses what comes next when the element ends. Attacks also work
 * out when the blow lands and when the attack is over, both counted from the order and including
 * the delay. The motion set is held by reference and must outlive the figure, since the current
 * motion points into it.
 */
#include "framework/mapview/figures/UnitSoldier.h"

#include "core/graphics/rkAffineTransform.h"
#include "core/graphics/rkSprite.h"
#include "element/rkElement.h"
#include "element/rkLibrary.h"
#include "framework/data/AnimationDefRecords.h"
#include "framework/mapview/EntityAnimation.h"
#include "gui/actions/PresentationRandom.h"

#include <algorithm>

namespace {

// One standing cycle in this many is followed by an idle variant, when the set has any.
constexpr int kIdleOdds = 11;
// A strike's last key plus this ends the attack it belongs to.
constexpr float kStrikeTail = 0.2f;

// Scales just the top byte, the tint's own alpha. A tint alpha of 255 at 0.5 becomes 127, and a
// negative alpha counts as 0.
uint32_t FadedColor(uint32_t tint, float alpha)
{
    if (alpha >= 1)
        return tint;
    const auto a = static_cast<uint32_t>(std::max(alpha, 0.0f) * static_cast<float>(tint >> 24));
    return (tint & 0xFFFFFFu) | (a << 24);
}

} // namespace

CUnitSoldier::CUnitSoldier(const MotionDef& motion, const Resources& resources, int preferredVariant,
                           uint32_t coatColor)
    : m_definition(motion), m_resources(resources), m_coatColor(coatColor),
      m_elements(motion.motions.size()), m_preferredVariant(preferredVariant)
{
    // Every motion's element is made now, so that playing allocates nothing.
    for (size_t index = 0; index < m_definition.motions.size(); ++index) {
        const MotionEntry& entry = m_definition.motions[index];
        // Entries of another direction keep a null element. FindMotion and CountMotions pass over
        // the same entries, so they are not played either.
        if (entry.direction != 0)
            continue;
        m_elements[index] = MakeElement(entry);
        // The first BACK motion that has an element becomes a layer drawn under whatever action
        // plays, with its own speed.
        if (entry.type == BACK && !m_back && m_elements[index]) {
            m_back = m_elements[index].get();
            m_backMotion = &entry;
        }
    }
    StartAction(STANDBY, 0);
}

CUnitSoldier::~CUnitSoldier() = default;

std::unique_ptr<rkElement> CUnitSoldier::MakeElement(const MotionEntry& motion) const
{
    // A motion without a name or without an item in the library gets no element. It can still be
    // started as an action; it then shows no picture and doesn't end by itself, as Update has
    // nothing to advance.
    const rkLibrary* library = m_resources.library;
    if (motion.name.empty() || !library || !library->FindItem(motion.name))
        return nullptr;
    auto element = std::make_unique<rkElement>();
    element->Init(motion.name, library);
    if (m_resources.insigniaWorn && m_resources.insigniaOwn)
        element->ReplaceItemByName(*m_resources.insigniaWorn, *m_resources.insigniaOwn, library);
    element->SetColor(m_coatColor);
    element->Play();
    return element;
}

rkElement* CUnitSoldier::StartElement(const MotionEntry& motion)
{
    // The index is the entry's distance from the start of the vector, so the argument must be a
    // reference into m_definition.motions and not a copy.
    rkElement* element = m_elements[static_cast<size_t>(&motion - m_definition.motions.data())].get();
    if (element) {
        element->Reset();
        element->Play();
    }
    return element;
}

const MotionEntry* CUnitSoldier::FindMotion(int type, int index) const
{
    for (const MotionEntry& entry : m_definition.motions) {
        if (entry.direction == 0 && entry.type == type && entry.index == index)
            return &entry;
    }
    return nullptr;
}

int CUnitSoldier::CountMotions(int type) const
{
    return static_cast<int>(std::count_if(m_definition.motions.begin(), m_definition.motions.end(),
                                          [type](const MotionEntry& entry) {
                                              return entry.direction == 0 && entry.type == type;
                                          }));
}

// An attack first tries the variant asked for. After that the figure's preferred variant goes
// before the one asked for, which keeps a ship on its side's pictures whichever variant the caller
// names.
bool CUnitSoldier::StartAction(int action, int variant)
{
    const MotionEntry* motion = nullptr;
    if (action == ATTACK && variant > 0)
        motion = FindMotion(action, variant);
    if (!motion && m_preferredVariant >= 1)
        motion = FindMotion(action, m_preferredVariant);
    if (!motion)
        motion = FindMotion(action, variant);
    if (!motion) {
        // The action and motion stay as they were, so callers can test the result and try another
        // action.
        m_playing = false;
        return false;
    }
    m_currentMotion = motion;
    m_current = StartElement(*motion);
    m_action = action;
    m_playing = true;
    m_actionTime = 0;
    return true;
}

void CUnitSoldier::PlaySelect()
{
    if (m_action != READY)
        StartAction(READY, 0);
}

void CUnitSoldier::PlayUnselect()
{
    if (m_action == READY && !StartAction(UNDO_READY, 0))
        StartAction(STANDBY, 0);
}

void CUnitSoldier::PlayDie()
{
    // The fall is drawn among those the set has: with 3 of them a draw of 0.5 gives variant 1. A
    // set with none still asks for variant 0, which fails and leads to the fade.
    if (!StartAction(DIE, m_resources.random ? static_cast<int>(m_resources.random->NextFloat() *
                                                                static_cast<float>(std::max(CountMotions(DIE), 1)))
                                             : 0)) {
        // The fade out starts from full alpha and loses 2 a second.
        m_alpha = 1;
        m_fade = FADING_OUT;
    }
}

void CUnitSoldier::PlayMove(bool withSound)
{
    // The march's sound, when its motion names one.
    if (StartAction(MOVE, 0) && withSound && m_resources.sound && !m_currentMotion->effect.empty())
        m_resources.sound(m_currentMotion->effect.c_str());
}

void CUnitSoldier::PlayMoveEnd()
{
    if (!StartAction(STOP, 0))
        StartAction(STANDBY, 0);
}

void CUnitSoldier::FadeIn()
{
    // The alpha is not reset here: it rises from its present value by 1 a second.
    m_fade = FADING_IN;
}

void CUnitSoldier::SetOffset(float x, float y)
{
    m_offsetX = x;
    m_offsetY = y;
}

void CUnitSoldier::SetPosition(float x, float y, float uprightY)
{
    m_x = x;
    m_y = y;
    m_uprightY = uprightY;
}

void CUnitSoldier::SetDirection(int direction)
{
    if (m_definition.navy) {
        // Ships have separate pictures for directions 0 and 1 and for 2 and 3, so crossing between
        // these pairs needs another motion. Turning within a pair changes just the mirroring
        // below.
        const int variant = direction >= 2 ? 1 : 0;
        if (variant != m_preferredVariant) {
            m_preferredVariant = variant;
            StartAction(m_action, 0);
        }
    }
    m_direction = direction;
    m_mirror = direction == 0 || direction == 2 ? -1.0f : 1.0f;
}

void CUnitSoldier::PlayAttack(int variant, float delay, bool withEffect)
{
    m_attackDelay = delay;
    bool found = StartAction(ATTACK, variant);
    if (!found && variant > 0)
        found = StartAction(ATTACK, 0);
    if (!found) {
        // The figure keeps its previous motion: nothing of that motion times the attack.
        m_attackEndTime = kDefaultAttackEnd;
        m_hitTime = kDefaultHitTime;
        return;
    }
    const float speed = m_currentMotion->speed > 0 ? m_currentMotion->speed : 1.0f;
    // A duration of 1.2 at speed 1.5 with a delay of 0.3 ends at 0.8 + 0.3 = 1.1; a blow at 0.6
    // lands at 0.3 + 0.4 = 0.7. A speed of 0 or less counts as 1 here, which avoids dividing by
    // zero.
    m_attackEndTime = (m_current ? m_current->GetDuration() / speed : kDefaultAttackEnd) + delay;
    m_hitTime = delay + m_currentMotion->at / speed;
    if (withEffect)
        StartAttackEffect(delay);
}

void CUnitSoldier::StartAttackEffect(float delay)
{
    const std::string& effect = m_currentMotion->effect;
    if (effect.empty() || !m_resources.animations)
        return;
    const float factor = m_mirror;
    // The slot offset and the set's own shift are mirrored, the position is not. Facing left with
    // offset 10, position 100 and shift 4, the strike plays at -10 + 100 - 4 = 86.
    const float x = factor * m_offsetX + m_x + factor * m_definition.x;
    const float y = m_offsetY + m_y + m_definition.y;
    CEntityAnimation::Instance* strike = m_resources.animations->PlayAnimation(effect.c_str(), x, y, 1, delay);
    if (!strike) {
        const std::string sided = effect + (factor > 0 ? " right" : " left");
        strike = m_resources.animations->PlayAnimation(sided.c_str(), x, y, 1, delay);
    }
    // The strike can bring the end of the attack forward but not put it back. A negative last key
    // time leaves the end as it was.
    if (strike && strike->GetLastKeyTime() >= 0)
        m_attackEndTime = std::min(m_attackEndTime, strike->GetLastKeyTime() + kStrikeTail);
}

bool CUnitSoldier::IsAttackHitReached() const
{
    return m_action != ATTACK || (m_hitTime >= 0 && m_hitTime <= m_actionTime);
}

void CUnitSoldier::Update(float dt)
{
    if (m_fade == FADING_IN)
        m_alpha = std::min(m_alpha + dt, 1.0f);
    else if (m_fade == FADING_OUT)
        m_alpha = std::max(m_alpha - 2 * dt, 0.0f);
    // Runs ahead of the returns below, so the back layer keeps moving while an attack waits or a
    // finished pose is held.
    if (m_back)
        m_back->Update(dt * m_backMotion->speed);
    bool clocked = false;
    if (m_action == ATTACK && m_attackDelay > 0) {
        // The attack waits on its first frame, but its clock runs: its end and hit times count the
        // delay.
        m_attackDelay -= dt;
        m_actionTime += dt;
        // In the step that uses up the delay the code goes on to the element, and this flag keeps
        // dt from being added to the clock twice.
        clocked = true;
        if (m_attackDelay > 0)
            return;
    }
    if (!m_playing)
        return;
    if (!clocked)
        m_actionTime += dt;
    if (!m_current)
        return;
    bool ended = m_current->Update(dt * m_currentMotion->speed);
    // Reaching the last frame is enough to end READY, which FollowEndedAction then freezes in that
    // pose.
    if (!ended && m_action == READY)
        ended = m_current->IsLastFrame();
    if (ended)
        FollowEndedAction();
}

void CUnitSoldier::FollowEndedAction()
{
    switch (m_action) {
    case STANDBY: {
        const int idles = CountMotions(RANDOM);
        if (idles > 0 && m_resources.random &&
            static_cast<int>(m_resources.random->NextFloat() * static_cast<float>(kIdleOdds)) == 0)
            StartAction(RANDOM, static_cast<int>(m_resources.random->NextFloat() * static_cast<float>(idles)));
        else
            StartAction(STANDBY, 0);
        break;
    }
    case READY:
        m_playing = false;
        break;
    case ATTACK:
        // Just variant 0 of an attack goes on to a reload or, without one, to a finish. Other
        // variants return to standing directly.
        if (m_currentMotion->index != 0 || !(StartAction(RELOAD, 0) || StartAction(FINISH, 0)))
            StartAction(STANDBY, 0);
        break;
    case RELOAD:
        if (!StartAction(FINISH, 0))
            StartAction(STANDBY, 0);
        break;
    case MOVE:
    case CHEER:
    case BUILD:
        StartAction(m_action, 0);
        break;
    case DIE:
        m_playing = false;
        // Zero alpha makes IsFadedOut true, which is the sign for CUnitArray::Update to let the
        // figure go.
        m_alpha = 0;
        break;
    default:
        StartAction(STANDBY, 0);
        break;
    }
}

void CUnitSoldier::Draw()
{
    const uint32_t color = FadedColor(m_tint, m_alpha);
    // At the default scales this is 2 * 1 * 0.5 = 1, so offsets are used as they are.
    const float s = 2 * m_viewScale * m_baseScale;
    float x = m_offsetX * s * m_mirror + m_x;
    float y = m_offsetY * s + m_y;
    float depth = 0;
    if (m_standMode) {
        // The depth is taken from the ground position before y is replaced by the upright height.
        // The order matters, as figures nearer the viewer are told apart by that ground value.
        depth = -y;
        y = m_uprightY;
    }
    if (m_resources.shadow) {
        m_resources.shadow->SetDepth(depth);
        m_resources.shadow->SetVertexColor(color, -1);
        m_resources.shadow->DrawTransformed(x, y, 0, s, s);
    }
    if (!m_current)
        return;
    // Sets that don't flip, and building work, keep their picture unmirrored, though the figure's
    // slot is still mirrored above.
    const float m = m_definition.flip && m_action != BUILD ? m_mirror : 1.0f;
    x += s * m * (m_definition.x + m_currentMotion->x);
    y += s * (m_definition.y + m_currentMotion->y);
    const float h = s * m_definition.scale * 0.5f;
    const rkAffineTransform matrix{h * m * m_definition.dir, 0, 0, h, x, y};
    if (m_back)
        m_back->DrawWithColor(matrix, color, depth);
    if (m_currentMotion->effectLayers >= 1)
        m_current->DrawLayers(matrix, m_currentMotion->effectLayers, -1);
    else
        m_current->DrawWithColor(matrix, color, depth);
}
