/*
 * Turns a progress value into positions, alpha, colours, scales, angles, label text or a function
 * call. Init stores the end points, and the property tweens compute each value afresh from them
 * and t instead of adding to the last one, so the timeline may jump or go back. A reverse is a new
 * action with the end points swapped; shake and delay have no direction and pass their arguments
 * on unchanged. The UTF-8 helpers at the top serve the label action, which counts in UTF-16 units
 * but has to cut the text at whole characters.
 */
#include "gui/actions/UIActionTween.h"

#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/actions/PresentationRandom.h"
#include "gui/elements/UITools.h"

#include <algorithm>
#include <cstddef>

namespace {

// The length in bytes and in UTF-16 units of the UTF-8 character that starts with this byte.
struct Utf8Char {
    size_t bytes = 0;
    int units = 0;
};

Utf8Char Utf8CharAt(unsigned char lead)
{
    // Four-byte characters lie above U+FFFF and take a surrogate pair in UTF-16, hence two units.
    if (lead >= 0xF0)
        return {4, 2};
    if (lead >= 0xE0)
        return {3, 1};
    if (lead >= 0xC0)
        return {2, 1};
    // ASCII and stray continuation bytes both count as one byte and one unit, so a loop over
    // malformed text still moves forward.
    return {1, 1};
}

int CountUtf16Units(const std::string& text)
{
    int units = 0;
    for (size_t i = 0; i < text.size(); i += Utf8CharAt(static_cast<unsigned char>(text[i])).bytes)
        units += Utf8CharAt(static_cast<unsigned char>(text[i])).units;
    return units;
}

// The bytes of the text's first characters that fill at most the given UTF-16 units: a character
// whose surrogate pair would be cut in half waits for its second unit.
size_t Utf8PrefixOfUnits(const std::string& text, int units)
{
    size_t end = 0;
    while (end < text.size()) {
        const Utf8Char c = Utf8CharAt(static_cast<unsigned char>(text[end]));
        // For a one-unit letter followed by a two-unit emoji, a limit of 2 leaves 1 unit after the
        // letter, so the emoji is held back and the result is 1 byte.
        if (c.units > units)
            break;
        units -= c.units;
        // A last character that is cut short would claim more bytes than the text has; the minimum
        // keeps the end inside it.
        end = std::min(text.size(), end + c.bytes);
    }
    return end;
}

uint8_t ChannelAt(uint32_t from, uint32_t to, int shift, float t)
{
    const int a = static_cast<int>((from >> shift) & 0xFFu);
    const int b = static_cast<int>((to >> shift) & 0xFFu);
    // The difference is signed, so a channel can fall as well as rise: from 200 to 100 at t = 0.25
    // gives 200 - 25 = 175. The cast drops the fraction, which rounds towards the start value.
    return static_cast<uint8_t>(a + static_cast<int>(static_cast<float>(b - a) * t));
}

} // namespace

void CUIMove::Init(float duration, bool lockX, bool lockY, float fromX, float fromY, float toX, float toY)
{
    InitWithDuration(duration);
    m_lockX = lockX;
    m_lockY = lockY;
    m_fromX = fromX;
    m_fromY = fromY;
    m_toX = toX;
    m_toY = toY;
    m_deltaX = toX - fromX;
    m_deltaY = toY - fromY;
}

void CUIMove::Update(float t)
{
    if (!m_target)
        return;
    // A locked axis leaves m_currentX at its old value too, so the getter does not follow the
    // element there.
    if (!m_lockX) {
        m_currentX = m_fromX + m_deltaX * t;
        m_target->SetX(m_currentX);
    }
    if (!m_lockY) {
        m_currentY = m_fromY + m_deltaY * t;
        m_target->SetY(m_currentY);
    }
}

CUIAction* CUIMove::CreateReverse(CGUIActionManager& manager) const
{
    auto* reverse = manager.Create<CUIMove>();
    reverse->Init(m_duration, m_lockX, m_lockY, m_toX, m_toY, m_fromX, m_fromY);
    return reverse;
}

void CUIParabolicMove::Init(float duration, float fromX, float fromY, float toX, float toY, float gravity)
{
    InitWithDuration(duration);
    m_fromX = fromX;
    m_fromY = fromY;
    m_toX = toX;
    m_toY = toY;
    m_deltaX = toX - fromX;
    m_gravity = gravity;
    // This is the vertical distance less the share that gravity adds by t = 1. With a duration of
    // 2, gravity 10 and equal heights, it is 0 - 20 = -20; Update then gives -5 at t = 0.5 and 0
    // at t = 1.
    m_verticalStart = (toY - fromY) - 0.5f * gravity * m_duration * m_duration;
}

void CUIParabolicMove::Update(float t)
{
    if (!m_target)
        return;
    // This must stay the same term as the one subtracted in Init, or the throw misses its end
    // point.
    const float arc = 0.5f * m_gravity * m_duration * m_duration;
    m_target->SetX(m_fromX + m_deltaX * t);
    m_target->SetY(m_fromY + (m_verticalStart + arc * t) * t);
}

CUIAction* CUIParabolicMove::CreateReverse(CGUIActionManager& manager) const
{
    auto* reverse = manager.Create<CUIParabolicMove>();
    // Gravity keeps its sign: with the ends swapped, the same parabola is run backwards.
    reverse->Init(m_duration, m_toX, m_toY, m_fromX, m_fromY, m_gravity);
    return reverse;
}

void CUIFade::Init(float duration, int fromAlpha, int toAlpha, bool showHide)
{
    InitWithDuration(duration);
    // Clamping both ends keeps every value between them within 0..255 for t in 0..1.
    m_from = std::clamp(fromAlpha, 0, 255);
    m_to = std::clamp(toAlpha, 0, 255);
    m_delta = m_to - m_from;
    m_showHide = showHide;
}

void CUIFade::Update(float t)
{
    if (!m_target)
        return;
    // Truncation rounds towards the start value: 255 to 0 at t = 0.5 gives 255 - 127 = 128. A
    // fade-out therefore reaches 0, and with the flag hides its target, only at t = 1.
    m_current = m_from + static_cast<int>(static_cast<float>(m_delta) * t);
    m_target->SetAlpha(static_cast<float>(m_current / 255.0));
    if (!m_showHide)
        return;
    if (m_current > 0)
        m_target->Show();
    else
        m_target->Hide();
}

CUIAction* CUIFade::CreateReverse(CGUIActionManager& manager) const
{
    auto* reverse = manager.Create<CUIFade>();
    reverse->Init(m_duration, m_to, m_from, m_showHide);
    return reverse;
}

void CUIDiscolor::Init(float duration, uint32_t fromColor, uint32_t toColor)
{
    InitWithDuration(duration);
    m_from = fromColor;
    m_to = toColor;
}

void CUIDiscolor::Update(float t)
{
    if (!m_target)
        return;
    uint32_t color = 0;
    // Each byte is blended on its own, so nothing carries over from one channel into the next.
    for (int shift = 0; shift < 32; shift += 8)
        color |= static_cast<uint32_t>(ChannelAt(m_from, m_to, shift, t)) << shift;
    SetColorTree(m_target, color, false);
}

CUIAction* CUIDiscolor::CreateReverse(CGUIActionManager& manager) const
{
    auto* reverse = manager.Create<CUIDiscolor>();
    reverse->Init(m_duration, m_to, m_from);
    return reverse;
}

void CUIScale::Init(float duration, float fromX, float fromY, float toX, float toY)
{
    InitWithDuration(duration);
    m_fromX = fromX;
    m_fromY = fromY;
    m_toX = toX;
    m_toY = toY;
}

void CUIScale::Update(float t)
{
    if (m_target)
        m_target->SetScale(m_fromX + (m_toX - m_fromX) * t, m_fromY + (m_toY - m_fromY) * t);
}

CUIAction* CUIScale::CreateReverse(CGUIActionManager& manager) const
{
    auto* reverse = manager.Create<CUIScale>();
    reverse->Init(m_duration, m_toX, m_toY, m_fromX, m_fromY);
    return reverse;
}

void CUIScaleTree::Init(float duration, int anchor, float fromScale, float toScale)
{
    InitWithDuration(duration);
    m_anchor = anchor;
    m_from = fromScale;
    m_delta = toScale - fromScale;
}

void CUIScaleTree::Update(float t)
{
    if (m_target)
        _set_scacle_tree(m_target, m_anchor, m_from + m_delta * t);
}

void CUIRotate::Init(float duration, float fromAngle, float toAngle)
{
    InitWithDuration(duration);
    m_from = fromAngle;
    m_to = toAngle;
}

void CUIRotate::Update(float t)
{
    // The cast also yields null for a null target, so that case stops the action as well.
    auto* image = dynamic_cast<CImage*>(m_target);
    if (!image) {
        Stop();
        return;
    }
    image->SetRotation(m_from + (m_to - m_from) * t);
}

CUIAction* CUIRotate::CreateReverse(CGUIActionManager& manager) const
{
    auto* reverse = manager.Create<CUIRotate>();
    reverse->Init(m_duration, m_to, m_from);
    return reverse;
}

void CUIShake::Init(float duration, float originX, float originY, float minX, float maxX, float minY, float maxY,
                    bool decay)
{
    InitWithDuration(duration);
    m_originX = originX;
    m_originY = originY;
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
    m_decay = decay;
}

void CUIShake::Update(float t)
{
    if (!m_target)
        return;
    float x = m_originX;
    float y = m_originY;
    // At the end no offset is added, so the element lands exactly on the origin, even without
    // decay.
    if (t < 1.0f) {
        const float k = m_decay ? 1.0f - t : 1.0f;
        // With a range of -4..4, a draw of 0.75 gives an offset of 2; with decay at t = 0.5 that
        // is halved to 1.
        x += (m_random.NextFloat() * (m_maxX - m_minX) + m_minX) * k;
        y += (m_random.NextFloat() * (m_maxY - m_minY) + m_minY) * k;
    }
    m_target->SetX(x);
    m_target->SetY(y);
}

CUIAction* CUIShake::CreateReverse(CGUIActionManager& manager) const
{
    auto* reverse = manager.Create<CUIShake>();
    reverse->Init(m_duration, m_originX, m_originY, m_minX, m_maxX, m_minY, m_maxY, m_decay);
    return reverse;
}

CUIAction* CUIDelay::CreateReverse(CGUIActionManager& manager) const
{
    return manager.CreateDelay(m_duration);
}

void CUIDynamicLabel::Init(CLabel* label, float duration)
{
    InitWithDuration(duration);
    m_label = label;
    // The text is captured once here, so the reveal works from this copy and not from what the
    // label shows later. A null label gives an empty text and a count of 0.
    m_text = label ? label->GetString() : std::string();
    m_unitCount = CountUtf16Units(m_text);
    // No real count equals -1, so the first update writes even when it shows 0 units, which
    // empties the label.
    m_shown = -1;
    if (label)
        label->MarkAnimated();
}

void CUIDynamicLabel::Update(float t)
{
    // Ten units at t = 0.25 give 2; the full text appears at t = 1.
    const int shown = static_cast<int>(static_cast<float>(m_unitCount) * t);
    // The label is written only when the count changes, not at every update.
    if (!m_label || m_unitCount < 1 || shown == m_shown)
        return;
    m_shown = shown;
    m_label->SetString(m_text.substr(0, Utf8PrefixOfUnits(m_text, shown)));
}

void CUIDynamicLabel::Release()
{
    m_label = nullptr;
    CUIActionInterval::Release();
}

bool CUIDynamicLabel::RefersTo(const CElement* element) const
{
    // The label need not be the target, so it has to be matched separately. The null test keeps a
    // null argument from matching a cleared m_label.
    return CUIActionInterval::RefersTo(element) || (element && element == m_label);
}

void CUICallFuncInterval::Init(std::function<void(float)> function, float duration)
{
    InitWithDuration(duration);
    m_function = std::move(function);
}

void CUICallFuncInterval::Execute(float t)
{
    if (m_function)
        m_function(t);
}
