#pragma once

#include "gui/elements/Element.h"

class rkSprite;
class rkTexture;

// A picture: a named image of the catalogue, or a texture file (whole or a rectangle of it),
// drawn plain, rotated and scaled, sliced in a draw mode, or tiled.
class CImage : public CElement {
public:
    CImage();
    ~CImage() override;

    void Init(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    void SetColor(uint32_t color) override;
    void Draw() override;
    GuiSize MeasureOverride(GuiSize constraint) override;
    void ArrangeOverride(GuiSize& size) override;

    // False when the catalogue has no such image (an empty name included); true for null.
    bool SetImage(const char* name);
    void SetImageAt(const char* name, const GuiThickness& margin, int drawMode);
    void InitWithImage(const std::string& id, const GuiThickness& margin, int drawMode, const char* name);
    void SetTexture(const std::string& file);
    // A width or height below 1 reaches to the texture's right or bottom edge.
    bool SetTextureRect(const std::string& file, float x, float y, float w, float h);
    [[nodiscard]] bool InitWithTexture(const std::string& id, const GuiThickness& margin, const std::string& file, float x, float y,
                         float w, float h);
    void SetDrawMode(int mode, const GuiThickness& insets = {});
    void SetBlendMode(int mode);
    void SetRotation(float radians) { m_rotation = radians; }
    float GetRotation() const { return m_rotation; }
    void SetGray(bool gray) { m_gray = gray; }
    bool IsGray() const { return m_gray; }
    rkSprite* GetSprite() const { return m_sprite; }
    rkTexture* GetTexture() const { return m_texture; }

private:
    void ReleasePicture();
    GuiSize NaturalSize(GuiSize offered);

    rkTexture* m_texture = nullptr;
    rkSprite* m_sprite = nullptr;
    float m_rotation = 0;
    bool m_gray = false;
};
