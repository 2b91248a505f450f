#pragma once

#include <cstdint>

class CElement;

// Operations over element subtrees: scaling about an anchor, colouring, brightness, grey drawing.

// Anchors: 1 bottom, 2 right, 3 bottom right, 4 bottom centre, 5 middle; anything else keeps the
// top-left corner in place. Moves by the element's explicit size (an unset size moves nothing).
void _set_scacle_tree(CElement* element, int anchor, float newScale);
void SetColorTree(CElement* element, uint32_t color, bool wholeSubtree);
void SetBrightnessTree(CElement* element, float factor);
void SetGrayTree(CElement* element, bool gray, bool wholeSubtree);
