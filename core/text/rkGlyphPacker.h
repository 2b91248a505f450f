#pragma once

// Places glyph cells into square pages, row by row: a cell goes right of the previous one with a
// one-pixel gap; a cell that does not fit in the row starts a new row under the tallest cell of
// the current one; a row that cannot hold a whole line of text starts a new page. The packer only
// decides positions; the font owns the pixels and the page textures.
class rkGlyphPacker {
public:
    static constexpr int kPageSize = 512;

    // lineHeight: the font's line height in pixels; every row keeps room for a line plus padding.
    explicit rkGlyphPacker(int lineHeight, int pageSize = kPageSize);

    struct Placement {
        int x = 0;
        int y = 0;
        int width = 0;  // the cell's size, cut to the page when the glyph is larger than a page
        int height = 0;
        bool newPage = false; // the cell opens a new page: the previous one is finished
    };

    // Finds room for a cell of width x height pixels (padding included). A new page starts when
    // the cell's real height would cross the bottom, so nothing is ever placed past the page.
    Placement Place(int width, int height);
    // A glyph with nothing to draw still moves the cursor by one pixel.
    void SkipBlank() { ++m_x; }

    // The first row written since the last MarkUploaded, and the row below the current one's
    // tallest cell: the band of the current page that needs uploading.
    int GetDirtyTop() const { return m_dirtyTop; }
    int GetDirtyBottom() const;
    void MarkUploaded() { m_dirtyTop = m_y; }

    int GetPage() const { return m_page; }
    int GetCursorX() const { return m_x; }
    int GetCursorY() const { return m_y; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetPageSize() const { return m_pageSize; }

private:
    void StartPage();

    int m_lineHeight = 0;
    int m_pageSize = 0;
    int m_page = 0;
    int m_x = 0;
    int m_y = 0;
    int m_rowHeight = 0;
    int m_dirtyTop = 0;
    bool m_pageUsed = false;
};
