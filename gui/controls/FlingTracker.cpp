/*
 * Keeps the newest points of one finger in a ring buffer, each stamped with a clock that only
 * Update advances. TouchEnded divides the way since an older sample by the time between the two,
 * and Update then wears that speed down call by call. Update must therefore run during the touch
 * as well, or the release finds no elapsed time and gives no fling.
 */
#include "gui/controls/FlingTracker.h"

#include <algorithm>
#include <cmath>

void CFlingTracker::Reset()
{
    Stop();
    m_touchId = 0;
}

void CFlingTracker::Stop()
{
    m_speed = 0;
    m_frameSpeed = 0;
    m_tracking = false;
}

bool CFlingTracker::TouchBegan(int id, float x, float y)
{
    if (m_tracking)
        return false;
    m_tracking = true;
    m_touchId = id;
    m_clock = 0;
    m_samples[0] = {x, y, 0};
    m_head = 0;
    m_count = 1;
    return true;
}

void CFlingTracker::Record(float x, float y)
{
    m_head = (m_head + 1) % kSamples;
    m_samples[m_head] = {x, y, m_clock};
    // Counts on past kSamples; ReferenceSample caps it to what the ring still holds.
    ++m_count;
}

bool CFlingTracker::TouchMoved(int id, float x, float y)
{
    if (!m_tracking || id != m_touchId)
        return false;
    Record(x, y);
    return true;
}

const CFlingTracker::Sample* CFlingTracker::ReferenceSample() const
{
    const int older = std::min(m_count - 1, kSamples - 1);
    if (older < 1)
        return nullptr;
    for (int back = older; back >= 1; --back) {
        // Adding kSamples keeps the index from going negative: head 1 and back 4 give slot 2.
        const Sample& sample = m_samples[(m_head - back + kSamples) % kSamples];
        if (m_clock - sample.time < 1.0f)
            return &sample;
    }
    return &m_samples[(m_head - 1 + kSamples) % kSamples];
}

bool CFlingTracker::TouchEnded(int id, float x, float y)
{
    if (!m_tracking || id != m_touchId)
        return false;
    // The release point becomes the newest sample, so the reference is always an earlier one.
    Record(x, y);
    m_tracking = false;
    m_speed = 0;
    m_frameSpeed = 0;
    const Sample* reference = m_clock > 0.01f ? ReferenceSample() : nullptr;
    if (!reference)
        return true;
    const float dx = x - reference->x;
    const float dy = y - reference->y;
    const float time = m_clock - reference->time;
    const float squared = dx * dx + dy * dy;
    // A tap or a slow lift gives no fling.
    if (time > 0.01f && squared > 9.0f) {
        const float distance = std::sqrt(squared);
        m_speed = distance / time;
        m_directionX = dx / distance;
        m_directionY = dy / distance;
    }
    return true;
}

void CFlingTracker::Update(float dt)
{
    if (m_tracking) {
        m_clock += dt;
        return;
    }
    m_frameSpeed = 0;
    if (m_speed <= 0 || dt <= 0)
        return;
    // From 600 with dt 1/60 the speed drops by 150 to 450, and this update moves at the mean, 525.
    const float after = m_speed - kDeceleration * dt;
    if (after > 0) {
        m_frameSpeed = (m_speed + after) / 2;
        m_speed = after;
    } else {
        // It stops within this update: the rest of its way, v^2 / 2a, spread over the update.
        m_frameSpeed = m_speed * m_speed / (2 * kDeceleration) / dt;
        m_speed = 0;
    }
}

bool CFlingTracker::GetVelocity(float& vx, float& vy) const
{
    if (m_tracking || m_frameSpeed <= 0)
        return false;
    vx = m_directionX * m_frameSpeed;
    vy = m_directionY * m_frameSpeed;
    return true;
}
