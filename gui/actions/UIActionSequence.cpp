/*
 * Maps one progress value onto two child actions laid end to end. StartWithTarget computes the
 * split point and clears m_last; Update then picks the part, closes the one it leaves, starts the
 * one it enters and rescales the progress to that part. A child's callback can release the whole
 * tree, so IsReleased is tested before the children are used again.
 */
#include "gui/actions/UIActionSequence.h"

#include "gui/actions/GUIActionManager.h"
#include "utility/Assert.h"

bool CUISequence::InitWithTwoActions(CUIAction* one, CUIAction* two)
{
    RK_ASSERT(one != nullptr && two != nullptr);
    InitPair(one, two, one->GetDuration() + two->GetDuration());
    return true;
}

CUIAction* CUISequence::GetInner(int index) const
{
    RK_ASSERT(index >= 0 && index < 2);
    return m_actions[index];
}

void CUISequence::StartWithTarget(CElement* target)
{
    CUIActionPair::StartWithTarget(target);
    // Durations of 1 and 3 give a split of 0.25.
    m_split = m_actions[0]->GetDuration() / m_duration;
    m_last = -1;
    m_actions[0]->StartWithTarget(target);
    m_actions[1]->StartWithTarget(target);
}

void CUISequence::EndPart(int part, float progress)
{
    m_actions[part]->Update(progress);
    // A callback of the update may have released this sequence with its whole tree.
    if (!IsReleased())
        m_actions[part]->Stop();
}

void CUISequence::Update(float t)
{
    int part = 0;
    float local = 0;
    if (t < m_split) {
        local = m_split != 0.0f ? t / m_split : 1.0f;
        // The timeline went back: the second part returns to its start.
        if (m_last == 1)
            EndPart(1, 0.0f);
    } else {
        part = 1;
        // With a split of 0.25, t = 0.5 gives 0.25 / 0.75, about 0.33. A split of 1 means that the
        // second part has no length, and the test avoids a division by zero.
        local = m_split == 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
        if (m_last == -1) {
            // The first part was skipped over: it still gets its start and final state.
            m_actions[0]->StartWithTarget(m_target);
            EndPart(0, 1.0f);
        } else if (m_last == 0) {
            EndPart(0, 1.0f);
        }
    }
    if (IsReleased())
        return;
    CUIAction* current = m_actions[part];
    // A part that is done gets no further updates while the timeline stays within it.
    if (part == m_last && current->IsDone())
        return;
    if (part != m_last)
        current->StartWithTarget(m_target);
    current->Update(local);
    // Release has already reset m_last to -1, so it is not overwritten after one.
    if (!IsReleased())
        m_last = part;
}

void CUISequence::Stop()
{
    if (m_last != -1)
        m_actions[m_last]->Stop();
    CUIActionPair::Stop();
}

void CUISequence::Release()
{
    m_split = 1.0f;
    m_last = -1;
    CUIActionPair::Release();
}

CUIAction* CUISequence::Combine(CGUIActionManager& manager, CUIAction* one, CUIAction* two) const
{
    return manager.CreateSequence(one, two);
}
