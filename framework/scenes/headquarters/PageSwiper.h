#pragma once

#include <optional>

class CElement;
class CKernel;
class CRepeater;
class CScrollViewer;

// The headquarters' lists show eight entries a page, four above four, in a repeater whose two
// rows run across every page: the repeater item of a list position, for that many pages.
int PagedItemIndex(int position, int pageCount);
// Pages for that many entries, eight to a page.
int PagesFor(int entries);
// The kernel's pixel ratio, which turns screen points into resource units; 1 when it has none.
float PixelRatioOf(const CKernel& kernel);

// A paged list of the headquarters: a scroll viewer that slides one page at a time, the page dots
// ("img_point" in each item of the dot repeater), the previous and next buttons, and the finger's
// swipe and tap. Touches come in resource units (screen points divided by the pixel ratio).
class CPageSwiper {
public:
    // Units a second at which the viewer slides to the next page.
    static constexpr float kScrollSpeed = 3000;
    // A touch that moved less than this either way is a tap.
    static constexpr float kTapDistance = 20;

    explicit CPageSwiper(float pageWidth) : m_pageWidth(pageWidth) {}

    void Bind(CScrollViewer* viewer, CRepeater* dots, CElement* prev, CElement* next);
    // The swipe distance is 50 screen points; pixelRatio turns it into resource units.
    void SetPixelRatio(float pixelRatio);
    // Starts the slide to the page. Refused (false) for a page without a dot, while a slide runs,
    // or while the dots are hidden. "sfx_conquest.wav" plays when the page changes.
    bool ShowPage(CKernel* kernel, int page);
    // Slides by the elapsed time, never past the page.
    void Update(float dt);

    void TouchBegan(float x, float y);
    // -1 when the finger swiped to the previous page, +1 to the next, 0 otherwise; a touch
    // swipes once.
    int TouchMoved(float x, float y);
    // True when the touch that ends was a tap. Forgets the touch either way.
    bool TouchEnded(float x, float y);

    int GetPage() const { return m_page; }
    float GetPendingScroll() const { return m_pendingScroll; }
    bool HasTouch() const { return m_touchStart.has_value(); }
    float GetSwipeDistance() const { return m_swipeDistance; }

private:
    struct Point {
        float x = 0;
        float y = 0;
    };

    void SetDot(int page, bool current) const;

    float m_pageWidth = 0;
    float m_swipeDistance = 50;
    int m_page = 0;
    float m_pendingScroll = 0;
    // Empty while no touch is followed; a touch at x = 0 is a touch like any other.
    std::optional<Point> m_touchStart;
    CScrollViewer* m_viewer = nullptr;
    CRepeater* m_dots = nullptr;
    CElement* m_prev = nullptr;
    CElement* m_next = nullptr;
};
