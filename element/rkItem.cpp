/*
 * Empty defaults, so a derived item overrides only the calls it needs.
 */
#include "element/rkItem.h"

void rkItem::Draw(const rkAffineTransform&, uint32_t&) {}

void rkItem::Update(float) {}
