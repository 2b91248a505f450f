#pragma once

#include <cstdint>

class CElement;
class CKernel;

// What the headquarters' screens share: the colours of a price and the save after a change.

// A price the corps can pay is white, one it cannot red.
constexpr uint32_t kPriceAffordable = 0xffffffffu;
constexpr uint32_t kPriceRefused = 0xff0000ffu;

void ShowPrice(CElement* label, bool affordable);
// Writes the headquarters at once, so a change survives a crash; a failed write is logged.
void SaveHeadquarters(CKernel* kernel);
