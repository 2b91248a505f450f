#pragma once

#include <SDL.h>

class rkTouchRegistry;

// Where the window's input goes: touches in design points with the registry's ids, and the back
// action.
class IGameInput {
public:
    virtual void OnTouchBegan(int touchId, float x, float y) = 0;
    virtual void OnTouchMoved(int touchId, float x, float y) = 0;
    virtual void OnTouchEnded(int touchId, float x, float y) = 0;
    virtual void OnBack() = 0;

protected:
    ~IGameInput() = default;
};

// Turns SDL's input events into the game's touches: the left mouse button is one touch (down,
// drag, up), every finger of a touch screen is one (the mouse events SDL makes from fingers are
// dropped), a wheel step is a short two-finger pinch around the cursor (spread to zoom in), and
// Escape or the right button is the back action.
class CSdlInput {
public:
    // The distance between the pinch's fingers as it starts, in design units, and its change per
    // wheel step.
    static constexpr float kPinchSpan = 100.0f;
    static constexpr float kPinchStep = 0.1f;

    CSdlInput(rkTouchRegistry& registry, IGameInput& game) : m_registry(registry), m_game(game) {}

    // The window's size in points and the design units per point along each axis.
    void SetScale(int windowWidth, int windowHeight, float designPerPointX, float designPerPointY);
    // False for an event that is not input.
    bool Handle(const SDL_Event& event);

private:
    void Began(float x, float y);
    void Moved(float x, float y);
    void Ended(float x, float y);
    void Pinch(float wheelSteps);

    rkTouchRegistry& m_registry;
    IGameInput& m_game;
    int m_windowWidth = 1;
    int m_windowHeight = 1;
    float m_designPerPointX = 1;
    float m_designPerPointY = 1;
    bool m_mouseDown = false;
    // The cursor in design units, where a wheel step zooms.
    float m_cursorX = 0;
    float m_cursorY = 0;
};
