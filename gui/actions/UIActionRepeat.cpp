#include "gui/actions/UIActionRepeat.h"

#include "gui/actions/GUIActionManager.h"
#include "utility/Assert.h"

#include <algorithm>

bool CUIRepeat::InitWithAction(CUIAction* action, uint32_t times)
{
    RK_ASSERT(nullptr != action);
    InitWithDuration(action->GetDuration() * static_cast<float>(times));
    m_times = times;
    m_inner = action;
    Adopt(action);
    return true;
}

void CUIRepeat::StartWithTarget(CElement* target)
{
    m_total = 0;
    m_next = m_inner->GetDuration() / m_duration;
    CUIActionInterval::StartWithTarget(target);
    m_inner->StartWithTarget(target);
}

void CUIRepeat::Update(float t)
{
    const float share = m_inner->GetDuration() / m_duration;
    // Repetitions that end at or before t get their final state, and the next one starts. At the
    // end of the timeline every repetition ends, whatever rounding left in the sum of the shares.
    while ((t >= m_next || t >= 1.0f) && m_total < m_times) {
        m_inner->Update(1.0f);
        if (IsReleased())
            return;
        ++m_total;
        m_inner->Stop();
        if (m_total == m_times)
            return;
        m_inner->StartWithTarget(m_target);
        m_next += share;
    }
    if (m_total < m_times)
        m_inner->Update(std::clamp((t - (m_next - share)) / share, 0.0f, 1.0f));
}

void CUIRepeat::Stop()
{
    m_inner->Stop();
    CUIActionInterval::Stop();
}

void CUIRepeat::Release()
{
    if (m_inner)
        m_inner->Release();
    m_inner = nullptr;
    CUIActionInterval::Release();
}

CUIAction* CUIRepeat::CreateReverse(CGUIActionManager& manager) const
{
    CUIAction* inner = m_inner->CreateReverse(manager);
    if (!inner)
        return nullptr;
    auto* reverse = manager.Create<CUIRepeat>();
    reverse->InitWithAction(inner, m_times);
    return reverse;
}
