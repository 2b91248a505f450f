/*
 * Puts a frame of code-built images around the layout's own content. The base form is initialised
 * first; the background and the shadow then go to one end of the child list and the title bar to
 * the other. MakeTitleBar nests bar, frame, strip and label in one another, and SetTitle later
 * finds that label by its id.
 */
#include "gui/elements/TmpWindow.h"

#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/RapidXml.h"

namespace {

constexpr float kTitleBarHeight = 58;
constexpr float kTitleFrameHeight = 54;
// The title strip's texture is drawn at this share of its pixels.
constexpr float kTitleTextureScaleX = 0.6875f;
constexpr float kTitleTextureScaleY = 0.453125f;

} // namespace

CTmpWindow::CTmpWindow()
{
    m_className = "TmpWindow";
}

void CTmpWindow::Init(const CXmlNode& node)
{
    CForm::Init(node);
    m_close = node.GetBool("close", false);
    m_title = node.GetBool("title", true);

    // Appended behind the layout's children: the shadow first, then the background over it.
    m_background = new CImage();
    m_background->InitWithImage("inner_background", {}, GUI_DRAW_EXTEND, "win_background.png");
    AddChild(m_background, true);
    m_shadow = new CImage();
    m_shadow->InitWithImage("inner_img_shadow", {-40, -40, -40, -40}, GUI_DRAW_FRAME, "win_shadow.png");
    m_shadow->SetHAlign(GUI_ALIGN_CENTER);
    m_shadow->SetVAlign(GUI_ALIGN_CENTER);
    AddChild(m_shadow, true);
    // The close button is made inside MakeTitleBar, so the "close" attribute has an effect only
    // together with a title bar.
    if (m_title)
        MakeTitleBar();
}

void CTmpWindow::MakeTitleBar()
{
    auto* bar = new CImage();
    bar->InitWithId("inner_title_bg", {4, 6, 4, 0});
    bar->SetDrawMode(GUI_DRAW_TILE);
    bar->SetScale(kTitleTextureScaleX, kTitleTextureScaleY);
    bar->SetHeight(kTitleBarHeight);
    bar->SetTexture("image/tex_title_bg.png");
    AddChild(bar, false);

    auto* frame = new CImage();
    frame->InitWithImage("inner_title_frame", {-2, -2, -2, -2}, GUI_DRAW_EXTEND, "win_title_frame.png");
    frame->SetHeight(kTitleFrameHeight);
    bar->AddChild(frame, false);

    auto* strip = new CImage();
    // With a close button the strip starts at 80 instead of 12, which leaves room for the button
    // placed at 12 in the same frame.
    strip->InitWithImage("inner_win_title", {m_close ? 80.0f : 12.0f, 0, 12, 0}, GUI_DRAW_HEXTEND, "win_title.png");
    strip->SetVAlign(GUI_ALIGN_CENTER);
    frame->AddChild(strip, false);

    auto* label = new CLabel();
    // Takes m_text as it stands at this moment; a later SetText only stores its text.
    label->InitWithText("lbl_window_title", {}, "font_text_4", m_text, true);
    strip->AddChild(label, false);

    if (m_close) {
        auto* close = new CButton();
        close->InitWithImages("inner_winbtn_close", {12, 0, 0, 0}, "btn_close.png", "", true);
        close->SetVAlign(GUI_ALIGN_CENTER);
        close->SetSound("sfx_click.wav");
        frame->AddChild(close, false);
    }
}

// Changes the label in place and leaves m_text alone. Without a label of that id the call does
// nothing.
void CTmpWindow::SetTitle(const std::string& textKey)
{
    if (CElement* label = FindChild("lbl_window_title"))
        label->SetText(textKey);
}
