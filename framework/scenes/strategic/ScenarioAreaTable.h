#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the campaign areas of the scenario map lie: each area's icon rectangle in its normal and
// its selected state ("smaparea.bin") and, per 8 x 8 block of the map, which area covers it
// ("smaparea.mask"). Coordinates are map pixels of the half-scale scenario map.
//
// "smaparea.bin", little-endian: a 32-bit word not used, a signed 32-bit record count n, then n
// records of 32 bytes, read as 2n rectangles of four signed 32-bit values (x, y, width, height).
// Rectangle i is area i's normal one, rectangle i + AREA_COUNT its selected one, so n is at least
// AREA_COUNT. "smaparea.mask": the map's width and height in pixels (signed 32-bit), then one
// signed 16-bit area id (-1 for none) per 8 x 8 block, rows of ceil(width / 8) from the top.
class CScenarioAreaTable {
public:
    static constexpr int AREA_COUNT = 11;
    static constexpr int CELL = 8;
    // Larger maps are refused as damaged: no scenario map comes near it.
    static constexpr int32_t MAX_SIDE = 1 << 16;

    struct Rect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    // Loads both files of the bundle. A missing file is logged and leaves its part empty; a
    // damaged one (sizes or counts that do not match the file) is refused with its name.
    CScenarioAreaTable();
    // Reads the two files at these paths; an empty path leaves its part empty.
    CScenarioAreaTable(const std::string& rectPath, const std::string& maskPath);

    // The area id under the map point; -1 off the mask, at negative coordinates or without a mask.
    int GetAreaAt(float x, float y) const;
    // Area index 0..AREA_COUNT-1 in the state asked for; null without rectangles or for another
    // index.
    const Rect* GetRect(int areaIndex, bool selected) const;

    bool HasRects() const { return !m_rects.empty(); }
    bool HasMask() const { return !m_cells.empty(); }
    int32_t GetMaskWidth() const { return m_width; }
    int32_t GetMaskHeight() const { return m_height; }

private:
    void LoadRects(const std::string& path);
    void LoadMask(const std::string& path);

    std::vector<Rect> m_rects;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<int16_t> m_cells;
};
