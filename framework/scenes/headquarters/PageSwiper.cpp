/*
 * Maps list positions to repeater items and drives a list that slides one page at a time. ShowPage
 * switches the dots and arrows at once and leaves a signed distance pending, which Update works
 * off over the following frames. The touch methods share one optional start point and only report
 * a swipe or a tap; turning the page is left to the caller. Bind must come before ShowPage, which
 * refuses while there are no dots.
 */
#include "framework/scenes/headquarters/PageSwiper.h"

#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPerPage = 8;
constexpr int kPerRow = 4;
constexpr float kSwipeScreenPoints = 50;

} // namespace

int PagedItemIndex(int position, int pageCount)
{
    const int page = position / kPerPage;
    const int slot = position % kPerPage;
    const int row = slot / kPerRow;
    // A second-row slot first skips the whole first row of every page. With 2 pages, position 4
    // (page 0, row 1) gives 1*2*4 + 0 + 0 = item 8, and position 8 (page 1, row 0) gives 0 + 1*4 +
    // 0 = item 4.
    return row * pageCount * kPerRow + page * kPerRow + slot % kPerRow;
}

int PagesFor(int entries)
{
    // Rounds up: 9 entries give (9 + 7) / 8 = 2 pages. Zero or a negative count gives 0.
    return (std::max(entries, 0) + kPerPage - 1) / kPerPage;
}

float PixelRatioOf(const CKernel& kernel)
{
    return kernel.GetPixelRatio() > 0 ? kernel.GetPixelRatio() : 1.0f;
}

void CPageSwiper::Bind(CScrollViewer* viewer, CRepeater* dots, CElement* prev, CElement* next)
{
    m_viewer = viewer;
    m_dots = dots;
    m_prev = prev;
    m_next = next;
    m_page = 0;
    m_pendingScroll = 0;
    m_touchStart.reset();
}

void CPageSwiper::SetPixelRatio(float pixelRatio)
{
    // A ratio of 3 gives 50 / 3 cut to 16 units. A ratio of 0 or less keeps 50, so nothing is
    // divided by zero.
    m_swipeDistance = pixelRatio > 0 ? std::trunc(kSwipeScreenPoints / pixelRatio) : kSwipeScreenPoints;
}

void CPageSwiper::SetDot(int page, bool current) const
{
    if (m_dots && page >= 0 && page < m_dots->GetItemCount())
        SetImageOf(FindIn(m_dots->GetItem(page), "img_point"), current ? "page_point_1.png" : "page_point_0.png");
}

bool CPageSwiper::ShowPage(CKernel* kernel, int page)
{
    if (!m_dots || !m_dots->IsVisible() || page < 0 || page >= m_dots->GetItemCount() || m_pendingScroll != 0)
        return false;
    SetDot(m_page, false);
    SetDot(page, true);
    if (page != m_page) {
        // The sign is the direction: positive scrolls towards later pages. Showing the current
        // page again only redraws dots and arrows.
        m_pendingScroll = page > m_page ? m_pageWidth : -m_pageWidth;
        if (kernel)
            kernel->PlaySound("sfx_conquest.wav");
    }
    m_page = page;
    ShowElement(m_prev, page > 0);
    ShowElement(m_next, page < m_dots->GetItemCount() - 1);
    return true;
}

void CPageSwiper::Update(float dt)
{
    if (m_pendingScroll == 0 || dt <= 0)
        return;
    // The step is capped at what is left: 0.1 seconds would allow 300 units, but with 100 pending
    // it moves 100.
    const float step = std::min(kScrollSpeed * dt, std::abs(m_pendingScroll));
    const float signedStep = m_pendingScroll > 0 ? step : -step;
    if (m_viewer)
        m_viewer->ScrollBy(signedStep, 0, true);
    m_pendingScroll -= signedStep;
    // What a float leaves over after the last step is no scroll.
    if (std::abs(m_pendingScroll) < 0.01f)
        m_pendingScroll = 0;
}

void CPageSwiper::TouchBegan(float x, float y)
{
    m_touchStart = Point{x, y};
}

int CPageSwiper::TouchMoved(float x, float)
{
    if (!m_touchStart)
        return 0;
    const float dx = std::trunc(x - m_touchStart->x);
    // A finger moving right pulls in the previous page, hence -1. Forgetting the start makes the
    // touch swipe once and keeps TouchEnded from calling it a tap.
    if (dx > m_swipeDistance) {
        m_touchStart.reset();
        return -1;
    }
    if (dx < -m_swipeDistance) {
        m_touchStart.reset();
        return 1;
    }
    return 0;
}

bool CPageSwiper::TouchEnded(float x, float y)
{
    if (!m_touchStart)
        return false;
    const bool tap = std::abs(m_touchStart->x - x) < kTapDistance && std::abs(m_touchStart->y - y) < kTapDistance;
    m_touchStart.reset();
    return tap;
}
