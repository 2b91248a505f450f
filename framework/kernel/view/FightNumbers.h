#pragma once

#include "core/text/rkText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The damage and gain numbers that rise and fade over the battle map. A number waits out its
// delay, then rises 40 units a second while fading from 1.0 to 0.2 over 1.6 seconds, and goes.
// A number that appears where another still shows (a strike back over the first blow's number
// rising past it) starts just above it instead: both rise alike, so they stay apart.
// Records come from a pool that grows in batches and is kept for the whole run, and one text
// object draws them all, so steady play allocates nothing per number.
class IRotatedView;

class CFightNumbers {
public:
    static constexpr int kFirstBatch = 11;
    static constexpr int kGrowBatch = 17;
    static constexpr float kRiseSpeed = 40.0f;
    static constexpr float kFadeSpeed = 0.5f;
    static constexpr float kLastAlpha = 0.2f;
    static constexpr int kMaxText = 31;

    struct Number {
        float x = 0;
        // Vertical offset: 0 at the start, decreasing once the delay is over.
        float rise = 0;
        // The negated map y: the text's depth in the map camera's tilted view.
        float depth = 0;
        float delay = 0;
        float alpha = 1;
        // Set once it showed and was lifted clear of the numbers already on screen.
        bool placed = false;
        uint32_t colour = 0;
        // In the form the text object draws without converting (and allocating) every frame.
        std::u16string text;
        Number* nextFree = nullptr;
    };

    CFightNumbers() = default;
    CFightNumbers(const CFightNumbers&) = delete;
    CFightNumbers& operator=(const CFightNumbers&) = delete;

    // The first batch of records and the numbers' font.
    void Init();
    // At map position (x, y), shown after delay seconds; texts are cut to kMaxText units.
    void Add(const char* text, uint32_t colour, float x, float y, float delay);
    // With the map's tilted view, a number whose delay ends is lifted clear of the others.
    void Update(float dt, const IRotatedView* mapView = nullptr);
    // The numbers whose delay is over, centred on their x at their rise, in the map's tilted view
    // (the current view when there is no map).
    void Render(const IRotatedView* mapView);

    // Oldest first.
    const std::vector<Number*>& GetActive() const { return m_active; }
    int GetFreeCount() const;
    int GetRecordCount() const;

private:
    // The number's box on screen at its current rise.
    struct Box {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
    };
    Box ScreenBox(const Number& number, const IRotatedView& view);
    // Lifts a number that just showed until it clears every number already placed.
    void Place(Number& number, const IRotatedView& view);
    void Grow(int count);

    std::vector<Number*> m_active;
    Number* m_pool = nullptr;
    std::vector<std::unique_ptr<Number[]>> m_batches;
    std::vector<int> m_batchSizes;
    rkText m_text;
};
