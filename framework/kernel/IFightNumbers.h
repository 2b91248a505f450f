#pragma once

#include <cstdint>

// Where the kernel sends the damage and gain numbers that rise over the battle map: the motion
// system of a shell that draws.
class IFightNumbers {
public:
    // At map position (x, y), shown after delay seconds.
    virtual void AddFightNumber(const char* text, uint32_t colour, float x, float y, float delay) = 0;

protected:
    ~IFightNumbers() = default;
};
