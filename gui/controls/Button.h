#pragma once

#include "gui/controls/ButtonBase.h"

#include <memory>
#include <string>

class rkSprite;
class rkText;
class rkTexture;

enum GuiButtonState : int {
    GUI_BUTTON_NORMAL = 0,
    GUI_BUTTON_PRESSED = 1,
};

// The push button: a normal and a pressed picture (catalogue images or texture files), an optional
// centred caption, a click sound, a short deaf spell after a click against double taps, darker
// while pressed and grey while disabled. A release on the button raises a click.
class CButton : public CButtonBase {
public:
    CButton();
    ~CButton() override;

    void Init(const CXmlNode& node) override;
    int OnEvent(const CGuiEvent& event) override;
    void SetFont(const std::string& name) override;
    void SetText(const std::string& key) override;
    void Draw() override;
    void OnUpdate(float dt) override;
    void ArrangeOverride(GuiSize& size) override;

    void InitWithImages(const std::string& id, const GuiThickness& margin, const std::string& normal,
                        const std::string& pressed, bool darkPressed);
    void SetNormalImage(const std::string& name);
    void SetPressedImage(const std::string& name);
    void SetImage(const std::string& name);
    void SetString(const std::string& text);

    int GetState() const { return m_state; }
    bool IsTracking() const { return m_tracking; }
    float GetCooldownLeft() const { return m_cooldownLeft; }
    rkSprite* GetSprite(int state) const { return m_sprites[state]; }
    rkText* GetCaption() const { return m_caption.get(); }
    void SetGrayWhenDisabled(bool gray) { m_grayWhenDisabled = gray; }

    // While pressed the picture darkens to this share.
    static constexpr int kPressedShade = 210;
    static constexpr float kPressedFactor = 0.8f;

private:
    void SetStateImage(int state, const std::string& name);
    void MakeCaption(const std::string& font);
    void ShowCaption(const std::string& text);
    GuiSize NaturalSize(GuiSize offered) const;
    // Children follow the button's darkening.
    void ShadeChildren(float factor);

    std::unique_ptr<rkText> m_caption;
    int m_captionHeight = 0;
    rkSprite* m_sprites[2] = {nullptr, nullptr};
    rkTexture* m_textures[2] = {nullptr, nullptr};
    int m_state = GUI_BUTTON_NORMAL;
    bool m_tracking = false;
    int m_touchId = 0;
    bool m_darkPressed = true;
    bool m_grayWhenDisabled = true;
    float m_cooldownDuration = 0.1f;
    float m_cooldownLeft = 0;
};
