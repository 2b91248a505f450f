/*
 * Shows one picture at a time through a sprite that comes either from the catalogue or from a
 * texture file. Whether m_texture is set tells the two apart, and it decides how the sprite is
 * released, measured and drawn. A setter releases the old picture before it takes the new one.
 * Measuring and arranging both go through NaturalSize, which also fits the source rectangle of a
 * tiled texture before Draw uses it.
 */
#include "gui/controls/Image.h"

#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "utility/RapidXml.h"

#include <cmath>
#include <numbers>

CImage::CImage()
{
    m_className = "Image";
}

CImage::~CImage()
{
    ReleasePicture();
}

void CImage::ReleasePicture()
{
    // A texture sprite is deleted and its texture reference returned, while a catalogue sprite
    // goes back to the catalogue. Both ways null the pointers, so a second call does nothing.
    if (m_texture)
        ReleaseTextureSprite(m_texture, m_sprite);
    else
        ReturnImageSprite(m_sprite);
}

void CImage::Init(const CXmlNode& node)
{
    CElement::Init(node);
    // A scale other than 1 overrides scalex and scaley; a scale of exactly 1 counts as absent.
    const float scale = node.GetFloat("scale", 1.0f);
    if (scale != 1.0f)
        SetScale(scale, scale);
    else
        SetScale(node.GetFloat("scalex", 1.0f), node.GetFloat("scaley", 1.0f));
    m_rotation = node.GetFloat("rotate", 0) * std::numbers::pi_v<float> / 180;
    const std::string texture = node.GetString("texture", "");
    if (!texture.empty())
        SetTexture(texture);
    else
        SetImageAt(node.GetString("image", ""), m_margin, m_drawMode);
    if (m_sprite && !m_texture)
        m_sprite->SetNineSlice(NineSliceModeOf(m_drawMode), 0, 0, 0, 0);
}

bool CImage::SetImage(const char* name)
{
    ReleasePicture();
    if (!name)
        return true;
    m_sprite = TakeImageSprite(name, m_drawMode);
    if (!m_sprite)
        return false;
    InvalidateMeasure();
    return true;
}

void CImage::SetImageAt(const char* name, const GuiThickness& margin, int drawMode)
{
    SetMargin(margin);
    // The mode has to be set before the image, because SetImage creates the sprite in m_drawMode.
    SetDrawMode(drawMode);
    SetImage(name);
}

void CImage::InitWithImage(const std::string& id, const GuiThickness& margin, int drawMode, const char* name)
{
    InitWithId(id, margin);
    SetDrawMode(drawMode);
    SetImage(name);
}

void CImage::SetTexture(const std::string& file)
{
    SetTextureRect(file, 0, 0, 0, 0);
}

bool CImage::SetTextureRect(const std::string& file, float x, float y, float w, float h)
{
    ReleasePicture();
    if (file.empty() || !LoadTextureSprite(file, m_texture, m_sprite))
        return false;
    const float textureW = static_cast<float>(m_texture->GetWidth());
    const float textureH = static_cast<float>(m_texture->GetHeight());
    // Tiling ignores the rectangle passed in and sizes the source to the arranged area with the
    // scale taken out: 200 units at scale 2 read 100.
    if (m_drawMode == GUI_DRAW_TILE)
        m_sprite->SetSourceRect(0, 0, m_arranged.w / m_scaleX, m_arranged.h / m_scaleY);
    else
        m_sprite->SetSourceRect(x, y, w < 1 ? textureW - x : w, h < 1 ? textureH - y : h);
    InvalidateMeasure();
    return true;
}

bool CImage::InitWithTexture(const std::string& id, const GuiThickness& margin, const std::string& file, float x,
                             float y, float w, float h)
{
    InitWithId(id, margin);
    return SetTextureRect(file, x, y, w, h);
}

void CImage::SetDrawMode(int mode, const GuiThickness& insets)
{
    // Only the mode is kept. The insets go to the sprite held now, so set them again after
    // SetImage.
    m_drawMode = mode;
    if (m_sprite && !m_texture)
        m_sprite->SetNineSlice(NineSliceModeOf(mode), insets.left, insets.right, insets.top, insets.bottom);
}

void CImage::SetBlendMode(int mode)
{
    // Not stored either: a picture set later starts without this blend mode.
    if (m_sprite)
        m_sprite->SetBlendMode(mode);
}

void CImage::SetColor(uint32_t color)
{
    m_color = color;
    if (m_sprite)
        m_sprite->SetVertexColor(color, -1);
}

void CImage::SetAlpha(float alpha)
{
    CElement::SetAlpha(alpha);
    m_color = GuiColorAlpha(m_color, m_alpha);
    if (m_sprite)
        m_sprite->SetAlpha(-1, m_alpha);
}

void CImage::Draw()
{
    if (!m_sprite)
        return;
    // Grey and colour are passed on at each draw, so a newly set sprite picks them up too.
    m_sprite->SetGray(m_gray);
    m_sprite->SetVertexColor(m_color, -1);
    if (m_texture) {
        // The source rectangle of a tiled texture already accounts for the scale, so the size is
        // not multiplied again.
        if (m_drawMode == GUI_DRAW_TILE)
            m_sprite->DrawStretched(m_screen.x, m_screen.y, m_screen.w, m_screen.h);
        else
            m_sprite->DrawStretched(m_screen.x, m_screen.y, m_screen.w * m_scaleX, m_screen.h * m_scaleY);
    } else if (m_drawMode != GUI_DRAW_PLAIN) {
        m_sprite->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
    } else if (m_scaleX == 1 && m_scaleY == 1 && m_rotation == 0) {
        m_sprite->Draw(m_screen.x, m_screen.y);
    } else {
        m_sprite->DrawRotated(m_screen.x, m_screen.y, m_scaleX, m_scaleY, m_rotation, m_screen.w / 2,
                              m_screen.h / 2);
    }
}

GuiSize CImage::NaturalSize(GuiSize offered)
{
    GuiSize base;
    if (m_texture) {
        base = {static_cast<float>(m_texture->GetWidth()), static_cast<float>(m_texture->GetHeight())};
    } else if (m_sprite) {
        const float uiScale = CGuiManager::GetUIScale();
        // Catalogue images are divided by the UI scale, so 200 source pixels at UI scale 2 measure
        // 100; texture files count one unit per pixel.
        base = {m_sprite->GetSourceWidth() / uiScale, m_sprite->GetSourceHeight() / uiScale};
    } else {
        return {0, 0};
    }
    if (base.w <= 0 || base.h <= 0)
        return {0, 0};
    // NaturalScale has no finite side to follow here, so the picture keeps its own size.
    if (std::isinf(offered.w) && std::isinf(offered.h))
        return base;
    const GuiSize scale = NaturalScale(base, offered, m_drawMode);
    // A texture 64 wide offered 256 at scale 2 gets a source 128 wide, two repeats.
    if (m_drawMode == GUI_DRAW_TILE && m_texture)
        m_sprite->SetSourceRect(0, 0, base.w * scale.w / m_scaleX, base.h * scale.h / m_scaleY);
    return {base.w * scale.w, base.h * scale.h};
}

GuiSize CImage::MeasureOverride(GuiSize constraint)
{
    // Called for its effect on the tiled source rectangle; the measured size comes from the base
    // class.
    NaturalSize(constraint);
    return CElement::MeasureOverride(constraint);
}

void CImage::ArrangeOverride(GuiSize& size)
{
    size = NaturalSize(size);
    CElement::ArrangeOverride(size);
}
