#pragma once

#include <list>

// One finger (or the mouse button) that is down, in design units.
struct rkTouchPoint {
    int id = 0;
    float x = 0;
    float y = 0;
};

// The touches that are down, oldest first. The game names touches with small ids of its own and
// matches every later position to the touch nearest to it, so the ids follow positions, not the
// platform's fingers. Ids are never given twice in a run. Main thread only.
class rkTouchRegistry {
public:
    static rkTouchRegistry& Instance();

    // A new touch at (x, y); its id.
    int AddTouch(float x, float y);
    // Moves the nearest touch to (x, y); its id, or -1 when no touch is down.
    int MoveTouch(float x, float y);
    // Removes the nearest touch; its id, or -1 when no touch is down.
    int RemoveTouch(float x, float y);
    // One touch down is a drag, more a pinch.
    int GetCount() const { return static_cast<int>(m_points.size()); }
    const std::list<rkTouchPoint>& GetPoints() const { return m_points; }

private:
    std::list<rkTouchPoint>::iterator Nearest(float x, float y);

    std::list<rkTouchPoint> m_points;
    // Shared by every registry of the run, so an id never comes back.
    static int s_lastId;
};
