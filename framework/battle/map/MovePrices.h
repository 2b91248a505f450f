#pragma once

#include <cstdint>

// What entering an area costs an army, side by side (see CUnitArea::GetMoveCost).
struct MovePrices {
    // Across a side that is neither closed nor crossed; negative when the area cannot be entered.
    int price = -1;
    // Across a side that costs the crossing.
    int crossingPrice = -1;
    // Bit d: side d cannot be entered.
    uint8_t closedSides = 0;
    // Bit d: entering across side d costs the crossing price.
    uint8_t crossingSides = 0;

    int Across(int entrySide) const
    {
        const int bit = 1 << entrySide;
        if (closedSides & bit)
            return -1;
        return crossingSides & bit ? crossingPrice : price;
    }
};
