#pragma once

#include "gui/elements/Element.h"

#include <cstdint>
#include <string>

class rkSprite;
class rkTexture;

// A sprite of a named image of the catalogue in a draw mode; null for an empty name, and null,
// logged with the layout being built, for a name the catalogue does not know (drawn as nothing).
[[nodiscard]] rkSprite* TakeImageSprite(const std::string& name, int drawMode);
// Gives a sprite back to the catalogue (or frees one the catalogue did not make) and nulls it.
void ReturnImageSprite(rkSprite*& sprite);

// A whole texture file as a sprite, taking one reference on the texture; false, logged, when the
// file does not load.
[[nodiscard]] bool LoadTextureSprite(const std::string& file, rkTexture*& texture, rkSprite*& sprite);
// Frees the sprite and gives the texture's reference back.
void ReleaseTextureSprite(rkTexture*& texture, rkSprite*& sprite);

// How far a picture of the base size stretches on each axis into the offered size in a draw mode:
// plain keeps its size, hextend only widens, vextend only heightens, the others fill. An infinite
// side follows the other one. The base must be positive and the offer not infinite on both axes.
GuiSize NaturalScale(GuiSize base, GuiSize offered, int drawMode);

// Packed colour from channels (red in the lowest byte); each keeps its low byte.
uint32_t PackGuiColor(int r, int g, int b, int a);
int GuiColorChannel(uint32_t color, int shift);

// The sprite's nine-slice mode for an element draw mode (tiling has none).
int NineSliceModeOf(int drawMode);
