/*
 * Moves a ring of units through a window of at most m_showAmount of them. Touches record a drag or
 * a fling speed and SlideTo sets a target; Step turns these into positions, scales and the centre
 * unit, and Draw and OfferTap work from what the last step left. A unit's x is kept current only
 * inside the window: on entering, it takes its x from its neighbour. Init must come before
 * AddUnit, which needs the spacing, and units belong in the list before the first step, which cuts
 * m_showAmount to their number.
 */
#include "gui/controls/SlideList.h"

#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "utility/Assert.h"
#include "utility/RapidXml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Below this speed (screen units a second) the list is at rest.
constexpr float kRestSpeed = 0.01f;
// A fling slows by this much a second, and is held within this speed (both times the pixel ratio).
constexpr float kFlingFriction = 1000.0f;
constexpr float kFlingLimit = 1500.0f;
// A release slower than this does not fling.
constexpr float kFlingMinimum = 100.0f;
// A slide by code moves this fast per unit of distance, and stops this close to the centre.
constexpr float kSlideSpeedPerUnit = 800.0f;
constexpr float kSlideSnap = 10.0f;
// A release this close to where the touch began, with no fling, is a tap.
constexpr int kTapSlack = 10;
// The first step of a slide by code runs with this time; it plays no wrap sound.
constexpr float kSlideFirstStep = 0.1f;
constexpr float kSlideStep = 0.03f;
// 79 steps of 0.03 make about 2.4 seconds of motion; the cap ends an immediate slide even if its
// target never settles at the centre.
constexpr int kSlideMaxSteps = 79;
// The scale curve: 1 at the screen's centre, about -0.3 at either edge.
constexpr float kScaleQuarterTurn = 1.57f;
constexpr float kScaleGain = 1.3f;
// One minus the gain, so the curve peaks at 1. Halfway to the edge it gives cos(0.785) * 1.3 -
// 0.3, about 0.62.
constexpr float kScaleShift = -0.29999995f;

int ReadUnitAlign(const CXmlNode& node)
{
    const std::string align = node.GetString("UnitAlign", "center");
    if (align == "top")
        return GUI_UNIT_ALIGN_TOP;
    if (align == "center")
        return GUI_UNIT_ALIGN_CENTER;
    if (align == "bottom")
        return GUI_UNIT_ALIGN_BOTTOM;
    // With this value LayOutUnit leaves the unit's top as it was.
    return GUI_UNIT_ALIGN_NONE;
}

} // namespace

CSlideList::CSlideList()
{
    m_className = "SlideList";
    m_drawMode = GUI_DRAW_EXTEND;
    m_sound = "sfx_flip.wav";
}

CSlideList::~CSlideList()
{
    // The boxes are anchored to this list, so they are emptied while it is still whole.
    for (const auto& unit : m_units)
        unit->box.Clear();
}

void CSlideList::Init(const CXmlNode& node)
{
    CElement::Init(node);
    const float uiScale = CGuiManager::GetUIScale();
    m_showAmount = std::max(1, node.GetInt("ShowAmount", 1));
    m_minScale = node.GetFloat("MinScale", 0.5f);
    m_maxScale = node.GetFloat("MaxScale", 1.0f);
    m_itemAlpha = node.GetBool("ItemAlpha", true);
    m_itemLoop = node.GetBool("ItemLoop", true);
    m_touchMove = node.GetBool("TouchMove", false);
    m_itemFade = node.GetBool("ItemFade", false);
    // The divisor is held to at least 1 above. A resource width of 960 at UI scale 1 with three
    // units shown gives a spacing of 320.
    m_spacing = CGuiManager::GetResourceSize().w * uiScale / static_cast<float>(m_showAmount);
    m_gridWidth = node.GetFloat("GridWidth", 0) * uiScale;
    m_gridHeight = node.GetFloat("GridHeight", 0) * uiScale;
    m_unitAlign = ReadUnitAlign(node);
    m_sound = node.GetString("Sound", "sfx_flip.wav");
    m_drawMode = GUI_DRAW_EXTEND;
}

// The vector owns the unit and the ring links it by raw pointer; those pointers survive the
// vector's growth because it holds unique_ptrs.
int CSlideList::AddUnit(bool shown)
{
    auto unit = std::make_unique<SlideUnit>();
    const int index = GetUnitCount();
    unit->index = index;
    unit->x = m_spacing * static_cast<float>(index);
    unit->y = (IsSizeUnset(m_height) ? 0 : m_height) * CGuiManager::GetUIScale() * 0.5f;
    unit->shown = shown;
    unit->box.SetTag(index);
    unit->box.SetAnchor(this);
    SlideUnit* added = unit.get();
    if (m_units.empty()) {
        added->prev = added->next = added;
        m_windowStart = added;
    } else {
        SlideUnit* head = m_units.front().get();
        // The ring is closed, so the head's prev is the last unit and no search is needed to
        // append.
        SlideUnit* last = head->prev;
        last->next = added;
        added->prev = last;
        added->next = head;
        head->prev = added;
    }
    m_units.push_back(std::move(unit));
    m_dirty = true;
    return index;
}

SlideUnit* CSlideList::GetUnit(int index)
{
    RK_ASSERT(index >= 0 && index < GetUnitCount() && "index error");
    return m_units[static_cast<size_t>(index)].get();
}

int CSlideList::AddUnitText(int index, const std::string& font, const std::string& text, const GuiRect& rect,
                            int align, bool localise)
{
    return GetUnit(index)->box.AddText(font, text, rect, align, localise);
}

int CSlideList::AddUnitButton(int index, const GuiRect& rect, void* userData, GuiBoxCallback callback)
{
    return GetUnit(index)->box.AddButton(rect, userData, std::move(callback), true);
}

int CSlideList::AddUnitImage(int index, const std::string& image, const GuiRect& rect, int drawMode)
{
    CGuiBox& box = GetUnit(index)->box;
    box.SetMargin({});
    const float uiScale = CGuiManager::GetUIScale();
    // The grid size is kept in screen units and the box takes layout units. This is the unscaled
    // size; the next layout replaces it with the scaled one.
    box.SetSize(m_gridWidth / uiScale, m_gridHeight / uiScale);
    return box.AddImage(image, rect, drawMode);
}

void CSlideList::SetUnitItemColor(int index, int item, uint32_t color)
{
    GetUnit(index)->box.SetItemColor(item, color);
}

// The first step sets the speed towards the target. Later frames then carry the slide on, or, when
// immediate, the loop runs those steps here until Step clears m_targetIndex.
void CSlideList::SlideTo(int index, bool immediate)
{
    m_targetIndex = index;
    // The step must run even when the list is at rest.
    m_dirty = true;
    OnUpdate(kSlideFirstStep);
    for (int step = 0; immediate && m_targetIndex >= 0 && step < kSlideMaxSteps; ++step)
        OnUpdate(kSlideStep);
    m_dirty = true;
}

void CSlideList::OnUpdate(float dt)
{
    // This clock gives OnTouchEnded the time for its fling speed.
    if (m_touching)
        m_touchClock += dt;
    Step(dt);
}

void CSlideList::PlaceBox(SlideUnit& unit)
{
    const float uiScale = CGuiManager::GetUIScale();
    unit.box.SetPosition(unit.left / uiScale, unit.top / uiScale);
    unit.box.SetSize(m_gridWidth * unit.scale / uiScale, m_gridHeight * unit.scale / uiScale);
    unit.box.SetScale(unit.scale);
}

void CSlideList::LayOutUnit(SlideUnit& unit, float half)
{
    // With half at 480, a unit at x 160 gets about 0.35 from the curve and is raised to the
    // default minimum of 0.5. Beyond the edges the curve goes below zero, so the minimum matters
    // there too.
    unit.scale = std::max(std::cos((unit.x - half) * kScaleQuarterTurn / half) * kScaleGain + kScaleShift, m_minScale);
    if (m_itemFade) {
        const float shade = std::clamp(unit.scale * unit.scale, 0.0f, 1.0f);
        const uint32_t color = unit.box.GetColor();
        const auto channel = [&](int shift) { return static_cast<int>(GuiColorChannel(color, shift) * shade); };
        unit.box.SetColor(PackGuiColor(channel(0), channel(8), channel(16), GuiColorChannel(color, 24)));
    }
    if (m_itemAlpha)
        unit.box.SetAlpha(unit.scale * 1.1f);
    const float w = m_gridWidth * unit.scale;
    const float h = m_gridHeight * unit.scale;
    unit.left = unit.x - w / 2;
    // unit.y is the middle height, so 2 * y is the bottom line. With y 100 and h 80 the top
    // becomes 120 for bottom, 60 for centre and 0 for top.
    switch (m_unitAlign) {
    case GUI_UNIT_ALIGN_BOTTOM:
        unit.top = 2 * unit.y - h;
        break;
    case GUI_UNIT_ALIGN_CENTER:
        unit.top = unit.y - h / 2;
        break;
    case GUI_UNIT_ALIGN_TOP:
        unit.top = 0;
        break;
    default:
        break;
    }
    PlaceBox(unit);
}

bool CSlideList::Step(float dt)
{
    // A held list has speed 0, so a drag gets through here only because TOUCH_MOVED sets m_dirty.
    if (!m_windowStart || (std::fabs(m_speed) < kRestSpeed && !m_dirty))
        return false;
    const float ratio = CGuiManager::GetUIScale();
    float shift = 0;
    // While held, the list moves by the drag gathered since the last step, which is used up here
    // so that it counts once.
    if (m_touching) {
        shift = m_dragX;
        m_dragX = 0;
    } else if (std::fabs(m_speed) > kRestSpeed) {
        shift = m_speed * dt;
        // The speed keeps its sign and stops at 0 instead of reversing: at ratio 1, a speed of -20
        // with dt 0.03 would lose 30, so it becomes 0.
        const float slowed = std::fabs(m_speed) - dt * kFlingFriction * ratio;
        m_speed = slowed > 0 ? std::copysign(slowed, m_speed) : 0;
    }
    const int n = std::min(GetUnitCount(), m_showAmount);
    m_showAmount = n;
    const float half = CGuiManager::GetResourceSize().w * ratio * 0.5f;
    // SlideTo's first step is recognised by its exact time, so changing that constant to a usual
    // frame time would silence ordinary wraps.
    const bool wrapSounds = std::fabs(dt - kSlideFirstStep) > std::numeric_limits<float>::epsilon();
    m_centre = nullptr;
    SlideUnit* unit = m_windowStart;
    for (int i = 0; i < n; ++i, unit = unit->next) {
        unit->x += shift;
        LayOutUnit(*unit, half);
        // On equal scales the earlier unit in the window stays the centre.
        if (!m_centre || unit->scale > m_centre->scale)
            m_centre = unit;
        // The strip moved right and left room at its start: with spacing 320, a first unit at 330
        // brings in the previous one at 10.
        if (i == 0 && unit->x > m_spacing) {
            m_windowStart = unit->prev;
            m_windowStart->x = unit->x - m_spacing;
            LayOutUnit(*m_windowStart, half);
            if (wrapSounds)
                CGuiManager::PlaySound(m_sound);
        }
        // The same at the right end: with a width of 960 and spacing 320, a last unit at 630 is
        // below 640, so the next one joins at 950.
        if (i == n - 1 && unit->x < m_screen.w - m_spacing) {
            m_windowStart = m_windowStart->next;
            unit->next->x = unit->x + m_spacing;
            LayOutUnit(*unit->next, half);
            if (wrapSounds)
                CGuiManager::PlaySound(m_sound);
        }
    }
    if (m_targetIndex >= 0) {
        if (m_centre->index == m_targetIndex) {
            if (std::fabs(m_centre->x - half) < kSlideSnap * ratio) {
                m_speed = 0;
                m_targetIndex = -1;
            }
        } else {
            // The short way round the ring.
            const int count = GetUnitCount();
            // With 10 units, centre 1 and target 9, the distance -8 is below -5 and becomes 2: the
            // strip moves right by two units, through 0 to 9.
            int distance = m_centre->index - m_targetIndex;
            if (distance > count / 2)
                distance -= count;
            else if (distance < -(count / 2))
                distance += count;
            // Set afresh at each step, so friction does not slow the slide until the target has
            // become the centre.
            m_speed = static_cast<float>(distance) * kSlideSpeedPerUnit * ratio;
        }
    }
    m_dirty = false;
    return true;
}

int CSlideList::OnEvent(const CGuiEvent& event)
{
    if (!m_visible)
        return GUI_EVENT_NOT_TAKEN;
    if (event.type != GUI_EVENT_TOUCH)
        return CElement::OnEvent(event);
    if (!m_enabled)
        return GUI_EVENT_NOT_TAKEN;
    // A followed finger counts wherever it goes: lifted outside, it still ends the drag.
    const bool followed = m_touching && event.touchId == m_touchId;
    if (!followed && !HitTest(event.x, event.y))
        return GUI_EVENT_NOT_TAKEN;
    switch (event.code) {
    case TOUCH_BEGAN:
        // A second finger while one is followed does not take the list over.
        if (m_touching && event.touchId != m_touchId)
            return GUI_EVENT_TAKEN;
        m_touchStartX = m_lastTouchX = event.x;
        m_dragX = 0;
        m_touchClock = 0;
        // A new touch stops a running fling, and clearing the target below cancels a slide by
        // code.
        m_speed = 0;
        m_dirty = false;
        m_touching = true;
        m_touchId = event.touchId;
        m_targetIndex = -1;
        return GUI_EVENT_TAKEN;
    case TOUCH_MOVED:
        if (m_touchMove && followed) {
            // Several moves may arrive between two steps, so they add up: 4 and then 6 shift the
            // strip by 10.
            m_dragX += event.x - m_lastTouchX;
            m_lastTouchX = event.x;
            m_dirty = true;
        }
        return GUI_EVENT_TAKEN;
    case TOUCH_ENDED:
        if (followed)
            return OnTouchEnded(event);
        break;
    default:
        break;
    }
    return CElement::OnEvent(event);
}

int CSlideList::OnTouchEnded(const CGuiEvent& event)
{
    if (m_touchMove) {
        const float ratio = CGuiManager::GetUIScale();
        // The average speed over the whole touch, not that of its last moves: 60 units in 0.2
        // seconds give 300. A touch that begins and ends between two updates has no time on its
        // clock and gets 0.
        m_speed = m_touchClock < std::numeric_limits<float>::epsilon() ? 0
                                                                         : (event.x - m_touchStartX) / m_touchClock;
        if (std::fabs(m_speed) < kFlingMinimum)
            m_speed = 0;
        m_speed = std::clamp(m_speed, -kFlingLimit * ratio, kFlingLimit * ratio);
    }
    const int distance = static_cast<int>(event.x - m_touchStartX);
    // The touch is closed before the tap is offered, so code run by the tap finds the list
    // released.
    m_touching = false;
    m_touchStartX = m_lastTouchX = 0;
    m_touchId = -1;
    // The distance is cut to a whole number, so 10.9 still counts as a tap. A short quick stroke
    // may not: 10 units in 0.05 seconds is a fling of 200 when dragging is allowed.
    if (std::abs(distance) <= kTapSlack && static_cast<int>(m_speed) == 0 && OfferTap(event.x, event.y))
        return GUI_EVENT_TAKEN;
    return CElement::OnEvent(event);
}

// Offers the point to the centre first, as it is drawn on top, then outwards to the left and to
// the right; the first box that accepts ends the search. The shown flag is not looked at here.
bool CSlideList::OfferTap(float x, float y)
{
    if (!m_centre)
        return false;
    if (m_centre->box.ClickAt(x, y))
        return true;
    const int side = m_showAmount / 2;
    SlideUnit* unit = m_centre;
    for (int i = 0; i < side; ++i) {
        unit = unit->prev;
        if (unit->box.ClickAt(x, y))
            return true;
    }
    unit = m_centre;
    for (int i = 0; i < side; ++i) {
        unit = unit->next;
        if (unit->box.ClickAt(x, y))
            return true;
    }
    return false;
}

void CSlideList::BeginDraw()
{
    // Each list lays its units out before its own first frame.
    if (!m_drawnOnce) {
        m_drawnOnce = true;
        m_dirty = true;
        // No time passes, but the step picks m_centre, without which Draw shows nothing.
        Step(0);
    }
}

void CSlideList::DrawUnit(SlideUnit& unit)
{
    unit.drawn = true;
    unit.box.Draw();
}

void CSlideList::Draw()
{
    if (!m_windowStart || !m_centre)
        return;
    const int n = m_showAmount;
    const int m = n / 2;
    SlideUnit* unit = m_windowStart;
    if (n >= 2) {
        // The edges first, the centre last, on top.
        for (int i = 0; i < m; ++i, unit = unit->next) {
            unit->drawn = false;
            // Without looping, a unit that wrapped round the ring's end is left out: when the
            // centre is 0, a left neighbour with index 9 is not drawn.
            if (unit->shown && unit != m_centre && (m_itemLoop || unit->index <= m_centre->index))
                DrawUnit(*unit);
        }
        // Jumps to the far right, to come back inwards. With five units the order is 0, 1, 4, 3
        // and then 2 as the centre.
        for (int i = 0; i < m; ++i)
            unit = unit->next;
        for (int i = 0; i < m; ++i, unit = unit->prev) {
            unit->drawn = false;
            if (unit->shown && unit != m_centre && (m_itemLoop || unit->index >= m_centre->index))
                DrawUnit(*unit);
        }
    }
    m_centre->drawn = false;
    if (m_centre->shown)
        DrawUnit(*m_centre);
}
