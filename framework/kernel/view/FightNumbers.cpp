#include "framework/kernel/view/FightNumbers.h"

#include "framework/kernel/IRotatedView.h"

#include "utility/Utility.h"

#include <algorithm>

namespace {

constexpr const char* kFontName = "font_fight_num";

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
    number->colour = colour;
    char16_t units[kMaxText + 1] = {};
    Utf8ToUtf16(text ? text : "", units, sizeof(units));
    number->text.assign(units);
    m_active.push_back(number);
}

void CFightNumbers::Update(float dt)
{
    const auto faded = [this, dt](Number* number) {
        if (number->delay > 0) {
            number->delay -= dt;
            return false;
        }
        number->alpha -= kFadeSpeed * dt;
        number->rise -= kRiseSpeed * dt;
        if (number->alpha > kLastAlpha)
            return false;
        number->alpha = kLastAlpha;
        number->nextFree = m_pool;
        m_pool = number;
        return true;
    };
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(), faded), m_active.end());
}

void CFightNumbers::Render(const IRotatedView* mapView)
{
    if (mapView)
        mapView->ApplyRotatedView();
    for (const Number* number : m_active) {
        if (number->delay > 0)
            continue;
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
