#include "core/text/rkGlyphPacker.h"

#include <algorithm>

rkGlyphPacker::rkGlyphPacker(int lineHeight, int pageSize) : m_lineHeight(lineHeight), m_pageSize(pageSize) {}

rkGlyphPacker::Placement rkGlyphPacker::Place(int width, int height)
{
    Placement placement;
    placement.width = std::clamp(width, 0, m_pageSize);
    placement.height = std::clamp(height, 0, m_pageSize);

    bool full = false;
    if (m_x + placement.width > m_pageSize) {
        m_y += m_rowHeight;
        m_rowHeight = 0;
        m_x = 0;
        // A new row keeps room for a whole line, as long as the line fits on a page at all.
        full = m_y + std::min(m_lineHeight + 2, m_pageSize) >= m_pageSize;
    }
    // The cell's own height decides too: a glyph taller than the line would otherwise run past the
    // bottom of the page.
    if (m_y + placement.height > m_pageSize)
        full = true;
    if (full && m_pageUsed) {
        StartPage();
        placement.newPage = true;
    }

    placement.x = m_x;
    placement.y = m_y;
    m_rowHeight = std::max(m_rowHeight, placement.height);
    m_x += placement.width + 1;
    m_pageUsed = true;
    return placement;
}

int rkGlyphPacker::GetDirtyBottom() const
{
    return std::min(m_y + m_rowHeight, m_pageSize);
}

void rkGlyphPacker::StartPage()
{
    ++m_page;
    m_x = 0;
    m_y = 0;
    m_rowHeight = 0;
    m_dirtyTop = 0;
    m_pageUsed = false;
}
