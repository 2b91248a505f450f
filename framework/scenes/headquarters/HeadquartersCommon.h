#pragma once

#include <cstdint>
#include <string>

class CElement;
class CKernel;

// What the headquarters' screens share.

// Text colours of a price: covered by the corps' stock or not.
constexpr uint32_t kPriceCovered = 0xffffffff;
constexpr uint32_t kPriceShort = 0xff0000ff;

// Writes the headquarters after a change the player made, so that a restart shows it (and a
// crash loses nothing). Without a headquarters entity (a headless run) there is nothing to write;
// a failed write is logged by the headquarters.
void SaveHeadquarters(CKernel* kernel);
// The label shows the number in the price colour of whether it is covered.
void ShowPrice(CElement* label, int price, bool covered);
// Tints a price already written by whether it is covered.
void TintPrice(CElement* price, bool covered);
// The label's or the button's text key; nothing for another element or null.
void SetTextKeyOf(CElement* control, const std::string& key);
// Moves the element onto the anchor's margin, shifted right and down.
void PlaceAtMarginOf(CElement* element, const CElement* anchor, float left, float top);
