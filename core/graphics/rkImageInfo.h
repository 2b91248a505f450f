#pragma once

class rkTexture;

// A named piece of a texture, in design units: the source rectangle and the reference point that
// becomes a sprite's anchor. Image catalogues hand these out; the texture belongs to the catalogue.
struct rkImageInfo {
    rkTexture* texture = nullptr;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    float refX = 0;
    float refY = 0;
};
