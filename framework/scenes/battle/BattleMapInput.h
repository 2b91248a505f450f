#pragma once

#include "gui/controls/FlingTracker.h"

#include <functional>

class CEntityMapView;

// What the map input asks of the battle screen.
class IBattleMapInputOwner {
public:
    virtual bool CanPlayerAct() const = 0;
    virtual bool IsTutorialRunning() const = 0;
    virtual bool HasSelection() const = 0;
    virtual void ClearSelection() = 0;
    virtual void OnAreaClicked(int areaId) = 0;

protected:
    ~IBattleMapInputOwner() = default;
};

// The battle map's touches (design points): one finger drags the map, which glides on after the
// finger lifts and springs back into its bounds once the glide has ended; two fingers pinch the zoom
// around the other finger; a finger that lifts near where it went down taps the area under it. A
// zoom below kZoomedOut drops the selection.
class CBattleMapInput {
public:
    // A touch that ends this close to its start in x and in y is a tap.
    static constexpr float kTapDistance = 15.0f;
    // A pinch zooms only while both spans exceed this.
    static constexpr float kPinchMinimum = 40.0f;
    static constexpr float kZoomedOut = 0.5f;
    static constexpr float kZoomStep = 0.1f;

    explicit CBattleMapInput(IBattleMapInputOwner& owner) : m_owner(owner) {}

    // How many touches the platform has down; without one a touch that begins while no finger of
    // the map is down counts as the only one.
    static void SetTouchCounter(std::function<int()> counter);

    // Null: the input does nothing.
    void SetView(CEntityMapView* view) { m_view = view; }
    // Both fingers and the fling forgotten.
    void Reset();

    // One frame of the glide, while the player may act.
    void Glide(float dt);
    void Zoom(float delta);
    void TouchBegan(int touchId, float x, float y);
    void TouchMoved(int touchId, float x, float y);
    void TouchEnded(int touchId, float x, float y);

    bool IsSpringBackPending() const { return m_springBackPending; }
    const CFlingTracker& GetFling() const { return m_fling; }

private:
    struct Finger {
        bool down = false;
        int id = 0;
        float startX = 0;
        float startY = 0;
        float lastX = 0;
        float lastY = 0;
    };

    // The moving finger's new point zooms around the other finger's last point.
    void Pinch(Finger& moving, const Finger& pivot, float x, float y);
    void DropSelectionWhenZoomedOut();

    IBattleMapInputOwner& m_owner;
    CEntityMapView* m_view = nullptr;
    CFlingTracker m_fling;
    Finger m_first;
    Finger m_second;
    // The first finger has pinched since it went down: its end is no tap and no fling.
    bool m_pinched = false;
    bool m_springBackPending = false;
};
