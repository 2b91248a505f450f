#pragma once

#include "gui/elements/Element.h"

#include <memory>
#include <string>

class rkSprite;
class rkText;

// A two-picture toggle with a centred caption: a release on it flips it and raises a click.
class CCheckButton : public CElement {
public:
    CCheckButton();
    ~CCheckButton() override;

    void Init(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    int OnEvent(const CGuiEvent& event) override;
    void SetFont(const std::string& name) override;
    // Shown as given, not looked up.
    void SetText(const std::string& text) override;
    void Draw() override;

    void SetImages(const std::string& normal, const std::string& checked, const std::string& font);
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    rkText* GetCaption() const { return m_caption.get(); }

private:
    std::unique_ptr<rkText> m_caption;
    rkSprite* m_normal = nullptr;
    rkSprite* m_checkedImage = nullptr;
    int m_touchId = 0;
    bool m_tracking = false;
    bool m_checked = false;
};
