#pragma once

#include <cstdint>

class CUnitArmy;

// What the map shows while a tactical card plays. The presentation layer implements it; the rules
// run without one and show nothing.
class ICardView {
public:
    virtual ~ICardView() = default;

    // A named battle animation ("Card Multiple Target", "Explode", "Plague", "Army Upgrade") at a
    // map position.
    virtual void PlayAnimation(const char* name, int x, int y) = 0;
    // A floating fight number ("-120") in the packed colour at a map position.
    virtual void ShowNumber(const char* text, uint32_t color, int x, int y) = 0;
    // The army's lasting effect (chaos, poison, bleeding, haste) has just been set.
    virtual void ShowBuffEffect(const CUnitArmy& army) = 0;
};
