/*
 * Keeps the touches that are down in a list in order of arrival; moving and removing share one
 * nearest-point search, so callers pass positions and get back the id given when the touch was
 * added.
 */
#include "platform/linux/window/rkTouchRegistry.h"

int rkTouchRegistry::s_lastId = 0;

rkTouchRegistry& rkTouchRegistry::Instance()
{
    static rkTouchRegistry registry;
    return registry;
}

int rkTouchRegistry::AddTouch(float x, float y)
{
    m_points.push_back({++s_lastId, x, y});
    return s_lastId;
}

std::list<rkTouchPoint>::iterator rkTouchRegistry::Nearest(float x, float y)
{
    auto nearest = m_points.end();
    float nearestDistance = 0;
    for (auto point = m_points.begin(); point != m_points.end(); ++point) {
        const float dx = point->x - x;
        const float dy = point->y - y;
        // The squared distance is enough to compare: from (0, 0), a touch at (3, 4) counts 25 and
        // loses to one at (0, 4) with 16.
        const float distance = dx * dx + dy * dy;
        // Strictly nearer only: among equally near touches the oldest wins.
        if (nearest == m_points.end() || distance < nearestDistance) {
            nearest = point;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int rkTouchRegistry::MoveTouch(float x, float y)
{
    const auto nearest = Nearest(x, y);
    if (nearest == m_points.end())
        return -1;
    nearest->x = x;
    nearest->y = y;
    return nearest->id;
}

int rkTouchRegistry::RemoveTouch(float x, float y)
{
    const auto nearest = Nearest(x, y);
    if (nearest == m_points.end())
        return -1;
    // Copied first, because erase invalidates the iterator.
    const int id = nearest->id;
    m_points.erase(nearest);
    return id;
}
