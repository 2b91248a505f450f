#pragma once

#include "gui/elements/Element.h"

#include <memory>
#include <string>

class rkSprite;
class rkSysFontText;
class rkText;

// One text, in an engine font or a platform system font: a text key looked up in the text table
// or a literal string, aligned inside the label, optionally wrapped to its width or sizing the
// label to the text, over an optional back image.
class CLabel : public CElement {
public:
    CLabel();
    ~CLabel() override;

    void Init(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    void SetColor(uint32_t color) override;
    void SetFont(const std::string& name) override;
    void SetText(const std::string& key) override;
    void Draw() override;
    void ArrangeOverride(GuiSize& size) override;
    void UpdateTransform(float parentX, float parentY, bool force) override;

    void SetString(const std::string& text);
    // The literal text: the "string" attribute or the text last given to SetString.
    const std::string& GetString() const { return m_literal; }
    void InitWithText(const std::string& id, const GuiThickness& margin, const std::string& font,
                      const std::string& text, bool localise);
    void SetTextColor(uint32_t color);
    void SetHTextAlign(int align);
    void SetVTextAlign(int align);
    float GetTextWidth() const;
    float GetTextHeight() const;

    bool UsesSystemFont() const { return m_systemText != nullptr; }
    bool BreaksWords() const { return m_breakWords; }
    rkText* GetEngineText() const { return m_engineText.get(); }
    rkSysFontText* GetSystemText() const { return m_systemText.get(); }
    float GetTextX() const { return m_textX; }
    float GetTextY() const { return m_textY; }
    int GetTextFlags() const { return m_hFlags | m_vFlags; }
    // How many times the text was laid out again (a system font renders a texture each time).
    int GetLayoutCount() const { return m_layoutCount; }

private:
    // What the last layout of the text was made from; an arrange that changes none of it keeps it.
    struct LaidOut {
        std::string text;
        uint32_t color = 0;
        float width = -1;
        float height = -1;
        int flags = -1;
        bool operator==(const LaidOut&) const = default;
    };

    void MakeEngineText(const std::string& font);
    void LayOutText(GuiSize size);
    GuiSize AdaptiveSize(GuiSize offered) const;

    int m_hTextAlign = GUI_ALIGN_CENTER;
    int m_vTextAlign = GUI_ALIGN_CENTER;
    std::unique_ptr<rkText> m_engineText;
    std::unique_ptr<rkSysFontText> m_systemText;
    rkSprite* m_backSprite = nullptr;
    std::string m_sysFontName;
    std::string m_literal;
    // Only texts of our own table may colour themselves: a literal (a name, a chat line) is shown
    // as typed.
    bool m_markup = true;
    int m_hFlags = 0;
    int m_vFlags = 0;
    float m_charSpacing = 0;
    float m_lineSpacing = 0;
    float m_textOffsetX = 0;
    float m_textOffsetY = 0;
    float m_textX = 0;
    float m_textY = 0;
    int m_fontSize = 24;
    bool m_adaptive = false;
    bool m_breakWords = false;
    LaidOut m_laidOut;
    int m_layoutCount = 0;
};
