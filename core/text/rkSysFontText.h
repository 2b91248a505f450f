#pragma once

#include <cstdint>
#include <memory>
#include <string>

class rkSprite;
class rkTexture;

// A text drawn with a platform font: the whole text is rendered into one texture (again on every
// change) and drawn as one sprite. Colours are packed (red in the lowest byte).
class rkSysFontText {
public:
    rkSysFontText();
    ~rkSysFontText();
    rkSysFontText(const rkSysFontText&) = delete;
    rkSysFontText& operator=(const rkSysFontText&) = delete;

    // The alignment is kept for the owner; the colour becomes white.
    void Init(const std::string& fontName, int fontSize, int alignment, int width, int height);
    void SetText(const std::string& text);
    void SetColor(uint32_t color) { m_color = color; }
    // a in 0-1, clamped.
    void SetAlpha(float a);
    // The texture's top-left corner at the point; nothing without a texture.
    void Draw(float x, float y);

    const std::string& GetText() const { return m_text; }
    int GetAlignment() const { return m_alignment; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    uint32_t GetColor() const { return m_color; }
    rkTexture* GetTexture() const { return m_texture; }

private:
    void Rebuild();
    void ReleaseTexture();

    std::string m_fontName;
    std::string m_text;
    int m_fontSize = 0;
    int m_alignment = 0;
    uint32_t m_color = 0xFFFFFFFFu;
    int m_width = 0;
    int m_height = 0;
    rkTexture* m_texture = nullptr;
    std::unique_ptr<rkSprite> m_sprite;
};
