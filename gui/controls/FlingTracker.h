#pragma once

// Records the last samples of one finger and turns the end of a drag into a fling that slows
// down at a fixed rate per second. Points are in layout units, so the fling is the same on every
// screen, and the distance a fling covers does not depend on the frame rate.
class CFlingTracker {
public:
    // 150 units per frame at 60 frames per second.
    static constexpr float kDeceleration = 9000.0f;

    CFlingTracker() { Reset(); }

    void Reset();
    void Stop();
    // Each returns false when it ignored the call.
    bool TouchBegan(int id, float x, float y);
    bool TouchMoved(int id, float x, float y);
    bool TouchEnded(int id, float x, float y);
    // Advances the clock of a touch, or slows the fling down.
    void Update(float dt);
    // The fling's mean velocity over the last update, so that velocity x dt is exactly the way it
    // went in that update; false while a touch is tracked or when it stands still.
    bool GetVelocity(float& vx, float& vy) const;

    bool IsTracking() const { return m_tracking; }
    // The speed at release, as it slows down, and its unit direction.
    float GetSpeed() const { return m_speed; }
    float GetDirectionX() const { return m_directionX; }
    float GetDirectionY() const { return m_directionY; }

private:
    struct Sample {
        float x = 0;
        float y = 0;
        float time = 0;
    };
    static constexpr int kSamples = 5;

    void Record(float x, float y);
    // The sample to measure the release against: the oldest of the last few that is less than a
    // second old, else the one just before the newest; null when there is none.
    const Sample* ReferenceSample() const;

    float m_directionX = 0;
    float m_directionY = 0;
    float m_speed = 0;
    float m_frameSpeed = 0;
    bool m_tracking = false;
    int m_touchId = 0;
    float m_clock = 0;
    Sample m_samples[kSamples];
    int m_head = 0;
    int m_count = 0;
};
