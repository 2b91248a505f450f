#pragma once

// The bob of the tutorial's pointer: its height swings between 0 and 20 points up at 100 points a
// second, turning at either end.
class CPointerBounce {
public:
    static constexpr float kHeight = 20;
    static constexpr float kSpeed = 100;

    void Advance(float dt)
    {
        m_offset += m_speed * dt;
        if (m_offset < -kHeight) {
            m_offset = -kHeight;
            m_speed = -m_speed;
        } else if (m_offset > 0) {
            m_offset = 0;
            m_speed = -m_speed;
        }
    }
    // 0 down to -20: upward on screen.
    float GetOffset() const { return m_offset; }

private:
    float m_offset = 0;
    float m_speed = -kSpeed;
};
