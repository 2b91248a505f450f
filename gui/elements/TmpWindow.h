#pragma once

#include "gui/elements/Form.h"

class CImage;

// A window whose frame (shadow, background, title bar, close button) is made in code.
class CTmpWindow final : public CForm {
public:
    CTmpWindow();

    void Init(const CXmlNode& node) override;
    void SetText(const std::string& text) override { m_text = text; }
    void SetTitle(const std::string& textKey) override;

private:
    void MakeTitleBar();

    bool m_close = false;
    bool m_title = true;
    CImage* m_background = nullptr;
    CImage* m_shadow = nullptr;
};
