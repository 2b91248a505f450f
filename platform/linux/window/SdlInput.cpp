/*
 * Translates SDL mouse, wheel, finger and key events into touches in design units and back
 * actions. Handle scales each position with the factors from SetScale, then passes it through
 * Began, Moved and Ended, which get the touch id from the registry before telling the game. Mouse,
 * fingers and the wheel's made-up pinch share that registry, so the pinch has to keep clear of
 * touches already down.
 */
#include "platform/linux/window/SdlInput.h"

#include "platform/linux/window/rkTouchRegistry.h"

#include <cmath>

void CSdlInput::SetScale(int windowWidth, int windowHeight, float designPerPointX, float designPerPointY)
{
    m_windowWidth = windowWidth;
    m_windowHeight = windowHeight;
    m_designPerPointX = designPerPointX;
    m_designPerPointY = designPerPointY;
}

bool CSdlInput::Handle(const SDL_Event& event)
{
    // Motion and button events hold their source in different members of the event, so the right
    // one is picked before the common switch.
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        // Fingers come as finger events of their own.
        if ((event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which) == SDL_TOUCH_MOUSEID)
            return true;
        break;
    default:
        break;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        const float x = static_cast<float>(event.button.x) * m_designPerPointX;
        const float y = static_cast<float>(event.button.y) * m_designPerPointY;
        // Kept for a later wheel step, which zooms around this point.
        m_cursorX = x;
        m_cursorY = y;
        if (event.button.button == SDL_BUTTON_RIGHT) {
            m_game.OnBack();
        } else if (event.button.button == SDL_BUTTON_LEFT && !m_mouseDown) {
            m_mouseDown = true;
            Began(x, y);
        }
        return true;
    }
    case SDL_MOUSEMOTION:
        m_cursorX = static_cast<float>(event.motion.x) * m_designPerPointX;
        m_cursorY = static_cast<float>(event.motion.y) * m_designPerPointY;
        // Without the button down, motion only moves the remembered cursor.
        if (m_mouseDown)
            Moved(m_cursorX, m_cursorY);
        return true;
    case SDL_MOUSEBUTTONUP:
        // A release with no recorded press is swallowed without ending a touch.
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
            m_mouseDown = false;
            Ended(static_cast<float>(event.button.x) * m_designPerPointX,
                  static_cast<float>(event.button.y) * m_designPerPointY);
        }
        return true;
    case SDL_MOUSEWHEEL: {
        // The whole-step count stands in when the precise one is zero.
        const float steps = event.wheel.preciseY != 0 ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        // A flipped wheel reports the opposite sign; undoing it keeps the zoom direction the same.
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Pinch(sign * steps);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so they become points first: 0.5
        // across 1280 points at 0.8 units per point is 512.
        const float x = event.tfinger.x * static_cast<float>(m_windowWidth) * m_designPerPointX;
        const float y = event.tfinger.y * static_cast<float>(m_windowHeight) * m_designPerPointY;
        if (event.type == SDL_FINGERDOWN)
            Began(x, y);
        else if (event.type == SDL_FINGERMOTION)
            Moved(x, y);
        else
            Ended(x, y);
        return true;
    }
    case SDL_KEYDOWN:
        // Key repeat is ignored, so holding Escape goes back once.
        if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat)
            m_game.OnBack();
        return true;
    default:
        return false;
    }
}

void CSdlInput::Began(float x, float y)
{
    m_game.OnTouchBegan(m_registry.AddTouch(x, y), x, y);
}

void CSdlInput::Moved(float x, float y)
{
    // The registry is given only the position, not SDL's finger id. A negative answer means no
    // touch to report, and the game hears nothing.
    const int id = m_registry.MoveTouch(x, y);
    if (id >= 0)
        m_game.OnTouchMoved(id, x, y);
}

void CSdlInput::Ended(float x, float y)
{
    const int id = m_registry.RemoveTouch(x, y);
    if (id >= 0)
        m_game.OnTouchEnded(id, x, y);
}

void CSdlInput::Pinch(float wheelSteps)
{
    // A pinch among fingers already down would take their ids.
    if (wheelSteps == 0 || m_registry.GetCount() > 0)
        return;
    // Each finger starts 50 units from the cursor. One step up moves it to 55, so the span grows
    // from 100 to 110; one step down divides by 1.1, to about 45.5.
    const float from = kPinchSpan / 2;
    const float to = from * std::pow(1.0f + kPinchStep, wheelSteps);
    // Both fingers go down before either moves, so the game sees two touches throughout the
    // movement. The ends repeat the last moved positions, because touches are looked up by
    // position.
    Began(m_cursorX - from, m_cursorY);
    Began(m_cursorX + from, m_cursorY);
    Moved(m_cursorX - to, m_cursorY);
    Moved(m_cursorX + to, m_cursorY);
    Ended(m_cursorX - to, m_cursorY);
    Ended(m_cursorX + to, m_cursorY);
}
