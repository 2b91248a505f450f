/*
 * Two pairs of functions take and release sprites, one for catalogue images and one for texture
 * files, beside plain helpers for draw modes, scales and colours. A sprite has to go back through
 * its own pair: ReturnImageSprite would not give back the texture reference that LoadTextureSprite
 * took.
 */
#include "gui/controls/ImageSprites.h"

#include "core/graphics/ImageResource.h"
#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "gui/elements/Element.h"
#include "gui/elements/GuiManager.h"
#include "utility/Log.h"

#include <cmath>

rkSprite* TakeImageSprite(const std::string& name, int drawMode)
{
    if (name.empty())
        return nullptr;
    CImageResource& images = CImageResource::Instance();
    // A negative use count marks a name the catalogue does not know.
    if (images.GetImageUseCount(name) < 0) {
        const std::string layout =
            CGuiManager::HasInstance() ? CGuiManager::Instance()->GetBuildingLayout() : std::string();
        LogError("layout \"%s\": image \"%s\" is not in the catalogue and is left out", layout.c_str(), name.c_str());
        return nullptr;
    }
    return images.CreateSprite(name.c_str(), NineSliceModeOf(drawMode));
}

void ReturnImageSprite(rkSprite*& sprite)
{
    if (sprite && !CImageResource::Instance().ReleaseSprite(sprite)) {
        delete sprite;
    }
    sprite = nullptr;
}

bool LoadTextureSprite(const std::string& file, rkTexture*& texture, rkSprite*& sprite)
{
    texture = rkGraphics::GetInstance().LoadTexture(file);
    if (!texture) {
        LogError("texture \"%s\" does not load", file.c_str());
        return false;
    }
    sprite = new rkSprite(texture, 0, 0, static_cast<float>(texture->GetWidth()),
                          static_cast<float>(texture->GetHeight()), 0, 0);
    return true;
}

void ReleaseTextureSprite(rkTexture*& texture, rkSprite*& sprite)
{
    // The sprite draws from the texture, so it goes first.
    delete sprite;
    sprite = nullptr;
    if (texture)
        rkGraphics::GetInstance().ReleaseTexture(texture);
    texture = nullptr;
}

int NineSliceModeOf(int drawMode)
{
    // Any mode outside the range from plain to stretch, such as tiling, becomes stretch.
    return drawMode >= GUI_DRAW_PLAIN && drawMode <= GUI_DRAW_STRETCH ? drawMode : GUI_DRAW_STRETCH;
}

GuiSize NaturalScale(GuiSize base, GuiSize offered, int drawMode)
{
    // A 100 x 50 base offered 300 x infinity gives 3 and infinity, and the second becomes 3;
    // hextend then resets it to 1.
    float sx = offered.w / base.w;
    float sy = offered.h / base.h;
    if (std::isinf(sx))
        sx = sy;
    if (std::isinf(sy))
        sy = sx;
    if (drawMode == GUI_DRAW_PLAIN)
        sx = sy = 1;
    else if (drawMode == GUI_DRAW_HEXTEND)
        sy = 1;
    else if (drawMode == GUI_DRAW_VEXTEND)
        sx = 1;
    return {sx, sy};
}

uint32_t PackGuiColor(int r, int g, int b, int a)
{
    // Each channel is cast before its shift, so an alpha of 255 does not overflow a signed int.
    // Channels 255, 128, 0, 255 pack to 0xFF0080FF.
    return static_cast<uint32_t>(r & 0xFF) | static_cast<uint32_t>(g & 0xFF) << 8 |
           static_cast<uint32_t>(b & 0xFF) << 16 | static_cast<uint32_t>(a & 0xFF) << 24;
}

int GuiColorChannel(uint32_t color, int shift)
{
    // The shift counts bits: 8 reads green, 128 in 0xFF0080FF.
    return static_cast<int>((color >> shift) & 0xFF);
}
