/*
 * Moves each number's record between a free list and the active list. Add takes a record from the
 * pool, Update ages it and hands it back once faded, and Render draws those whose delay is over.
 * The batches own the records, so both lists hold plain pointers into them. Numbers are measured
 * and drawn with one shared text object, which gets its font in Init.
 */
#include "framework/kernel/view/FightNumbers.h"

#include "framework/kernel/IRotatedView.h"

#include "utility/Utility.h"

#include <algorithm>

namespace {

constexpr const char* kFontName = "font_fight_num";
// The digits of the 18-pixel fight font, for a number measured before its font is loaded.
constexpr float kDigitWidth = 12.0f;
constexpr float kLineHeight = 22.0f;
// A lift that cannot clear the others within this many lines gives up: the number shows anyway.
constexpr int kMaxLiftLines = 4;
// How far apart two numbers stay, in design units.
constexpr float kGap = 2.0f;

} // namespace

void CFightNumbers::Init()
{
    Grow(kFirstBatch);
    m_text.SetFont(kFontName);
}

void CFightNumbers::Grow(int count)
{
    auto batch = std::make_unique<Number[]>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        batch[i].nextFree = m_pool;
        m_pool = &batch[i];
    }
    // Moving the array's owner leaves the records where they are, so pointers into earlier batches
    // stay valid however often the pool grows.
    m_batches.push_back(std::move(batch));
    m_batchSizes.push_back(count);
}

void CFightNumbers::Add(const char* text, uint32_t colour, float x, float y, float delay)
{
    if (!m_pool)
        Grow(kGrowBatch);
    Number* number = m_pool;
    m_pool = number->nextFree;
    number->nextFree = nullptr;
    number->x = x;
    number->rise = 0;
    number->depth = -y;
    number->delay = delay;
    number->alpha = 1.0f;
    number->placed = false;
    number->colour = colour;
    char16_t units[kMaxText + 1] = {};
    Utf8ToUtf16(text ? text : "", units, sizeof(units));
    number->text.assign(units);
    m_active.push_back(number);
}

void CFightNumbers::Update(float dt, const IRotatedView* mapView)
{
    const auto faded = [this, dt](Number* number) {
        // The update that ends a delay neither fades nor raises the number, so it first shows at
        // full alpha, moved only by Place.
        if (number->delay > 0) {
            number->delay -= dt;
            return false;
        }
        number->alpha -= kFadeSpeed * dt;
        number->rise -= kRiseSpeed * dt;
        if (number->alpha > kLastAlpha)
            return false;
        number->alpha = kLastAlpha;
        // remove_if tests each element exactly once, so a record enters the pool only once.
        number->nextFree = m_pool;
        m_pool = number;
        return true;
    };
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(), faded), m_active.end());
    if (!mapView)
        return;
    for (Number* number : m_active) {
        if (number->delay <= 0 && !number->placed)
            Place(*number, *mapView);
    }
}

CFightNumbers::Box CFightNumbers::ScreenBox(const Number& number, const IRotatedView& view)
{
    m_text.SetTextW(number.text);
    float width = m_text.GetLineWidth(0, false);
    float height = m_text.GetHeight();
    if (width <= 0 || height <= 0) {
        // Without a measured size, "-25" counts as 36 by 22 units.
        width = kDigitWidth * float(number.text.size());
        height = kLineHeight;
    }
    Box box;
    float x = 0;
    float y = 0;
    view.ProjectRotated(number.x - width / 2, number.rise, number.depth, box.left, box.top);
    view.ProjectRotated(number.x + width / 2, number.rise + height, number.depth, x, y);
    // The right edge is taken before the left is overwritten: with corners at 50 and 30, the
    // reverse order would give 30 for both.
    box.right = std::max(box.left, x);
    box.left = std::min(box.left, x);
    box.bottom = std::max(box.top, y);
    box.top = std::min(box.top, y);
    return box;
}

void CFightNumbers::Place(Number& number, const IRotatedView& view)
{
    number.placed = true;
    const auto overlaps = [&](const Box& box) {
        return std::any_of(m_active.begin(), m_active.end(), [&](Number* other) {
            // Numbers not yet placed are ignored, so of two that start in the same update the
            // older is placed first and the younger makes way.
            if (other == &number || !other->placed || other->delay > 0)
                return false;
            const Box taken = ScreenBox(*other, view);
            return box.left < taken.right + kGap && taken.left < box.right + kGap && box.top < taken.bottom + kGap &&
                   taken.top < box.bottom + kGap;
        });
    };
    // Steps of 5.5 units up to a limit of 88, so at most 16 lifts.
    const float step = kLineHeight / 4;
    for (float lifted = 0; lifted < kLineHeight * kMaxLiftLines && overlaps(ScreenBox(number, view)); lifted += step)
        number.rise -= step;
}

void CFightNumbers::Render(const IRotatedView* mapView)
{
    if (mapView)
        mapView->ApplyRotatedView();
    for (const Number* number : m_active) {
        if (number->delay > 0)
            continue;
        // Text, colour, alpha and depth are set again for each number, as m_text still holds what
        // the last drawing or measuring left in it.
        m_text.SetTextW(number->text);
        m_text.SetColor(number->colour);
        m_text.SetAlpha(number->alpha);
        m_text.SetDepth(number->depth);
        m_text.Draw(kTextAlignCenter, number->x, number->rise);
    }
}

int CFightNumbers::GetFreeCount() const
{
    int count = 0;
    for (const Number* number = m_pool; number; number = number->nextFree)
        ++count;
    return count;
}

int CFightNumbers::GetRecordCount() const
{
    int count = 0;
    for (int size : m_batchSizes)
        count += size;
    return count;
}
