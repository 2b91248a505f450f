#include "core/graphics/ImageResource.h"
#include "core/text/SysFontText.h"
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/graphics/rkRenderTexture.h"
#include "core/text/rkFontManager.h"
#include "gui/controls/BlurryBox.h"
#include "gui/controls/Button.h"
#include "gui/controls/CheckButton.h"
#include "gui/layout/ControlFactory.h"
#include "gui/layout/DemoForms.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "gui/controls/SlideList.h"
#include "gui/controls/Slider.h"
#include "platform/linux/sysfont/rkSysFontRasterizer.h"
#include "tests/support/gl/GLTestContext.h"
#include "utility/StringTable.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 576;
// The ground a screen would draw under the GUI: a plain, recognisable colour.
constexpr int kGroundR = 60, kGroundG = 140, kGroundB = 90;
constexpr uint32_t kGroundColor = 0xFF000000u | kGroundB << 16 | kGroundG << 8 | kGroundR;

bool Near(int value, int wanted, int slack)
{
    return std::abs(value - wanted) <= slack;
}

// The bundle's GUI on a tablet layout (UI scale 1) over a 1024 x 576 frame.
class GuiPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_context = rkGL2OffscreenContext::Create(kWidth, kHeight).release();
        if (!s_context)
            return;
        InstallTestBundle();
        rkGL2Graphics::GetInstance().Init(kWidth, kHeight, 0, kWidth, kHeight, false, true);
    }
    static void TearDownTestSuite()
    {
        delete s_context;
        s_context = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_context, nullptr) << "no offscreen OpenGL ES 2 context";
        SetSysFontRenderer(RenderSysFontText);
        ASSERT_TRUE(rkFontManager::GetInstance().Initialize(GetResourceFullPath("font_resource.xml"), "en", true,
                                                            false));
        ASSERT_TRUE(m_texts.Load("stringtable_en.ini", true));
        CGuiSettings settings;
        settings.designSize = {kWidth, kHeight};
        settings.texts = &m_texts;
        settings.language = "en";
        settings.factory = &CControlFactory::Instance();
        settings.tablet = true;
        m_gui = CGuiManager::Instance();
        ASSERT_TRUE(m_gui->Init(settings));
        ASSERT_GT(m_gui->GetLayoutCount(), 0) << "the bundle has no layout file";
    }

    void TearDown() override
    {
        CGuiManager::SetScenePainters({});
        CGuiManager::DestroyInstance();
        CImageResource::Instance().UnloadAll();
        rkFontManager::GetInstance().UnloadAll();
        SetSysFontRenderer(nullptr);
    }

    CElement* Open(const char* id)
    {
        CElement* form = m_gui->AddLayoutElement(id, nullptr);
        m_gui->LayoutRoots();
        return form;
    }

    // The frame as the game draws it: the screen's ground, then the GUI.
    std::vector<uint8_t> Draw(const char* name)
    {
        s_context->BindFrame();
        m_device.SetClipRect(0, 0, -1, -1);
        m_device.BeginFrame();
        m_device.FillRect(kGroundColor, kBlendAlpha, 0, 0, kWidth, kHeight);
        m_gui->Update(0);
        m_gui->LayoutRoots();
        m_gui->Render();
        m_drawCalls = m_device.GetFrameDrawCalls();
        m_device.EndFrame();
        std::vector<uint8_t> frame = s_context->ReadPixels();
        SaveFrame(name, frame, kWidth, kHeight);
        return frame;
    }

    static Pixel At(const std::vector<uint8_t>& frame, const CElement* element, float fx, float fy)
    {
        const GuiRect& r = element->GetScreenRectangle();
        return PixelAt(frame, kWidth, static_cast<int>(r.x + r.w * fx), static_cast<int>(r.y + r.h * fy));
    }

    static int Brightness(Pixel p) { return p.r + p.g + p.b; }

    static rkGL2OffscreenContext* s_context;
    rkGL2Graphics& m_device = rkGL2Graphics::GetInstance();
    CStringTable m_texts;
    CGuiManager* m_gui = nullptr;
    int m_drawCalls = 0;
};

rkGL2OffscreenContext* GuiPixels::s_context = nullptr;

TEST_F(GuiPixels, TheDemoPopUpDrawsItsWindowOverAVeil)
{
    CElement* form = Open("frm_demo_popup");
    ASSERT_NE(form, nullptr);
    const std::vector<uint8_t> frame = Draw("gui_demo_popup");

    // Outside the window the ground shows through the half-dark veil.
    const Pixel corner = PixelAt(frame, kWidth, 20, 20);
    EXPECT_TRUE(Near(corner.r, kGroundR / 2, 6) && Near(corner.g, kGroundG / 2, 6) && Near(corner.b, kGroundB / 2, 6))
        << corner.r << "," << corner.g << "," << corner.b;
    // The window's paper: warm and light.
    const Pixel paper = At(frame, form->FindChild("gb_window"), 0.06f, 0.6f);
    EXPECT_GT(paper.r, 200);
    EXPECT_GT(paper.r, paper.b + 15);
    // The title bar is dark, the close seal red, the main button gold.
    const Pixel title = At(frame, form->FindChild("gb_title"), 0.1f, 0.5f);
    EXPECT_LT(Brightness(title), 300);
    const Pixel close = At(frame, form->FindChild("btn_close"), 0.3f, 0.5f);
    EXPECT_GT(close.r, close.g + 60);
    const CElement* accept = form->FindChild("ph_accept")->GetFirstChild();
    const Pixel gold = At(frame, accept, 0.1f, 0.5f);
    EXPECT_GT(gold.r, 180);
    EXPECT_GT(gold.g, 120);
    EXPECT_LT(gold.b, 120);
    // The message in the system font leaves dark ink on the paper.
    const CElement* message = form->FindChild("lbl_message");
    int ink = 0;
    const GuiRect& m = message->GetScreenRectangle();
    for (int y = static_cast<int>(m.y); y < static_cast<int>(m.y + m.h); ++y) {
        for (int x = static_cast<int>(m.x); x < static_cast<int>(m.x + m.w); ++x)
            ink += Brightness(PixelAt(frame, kWidth, x, y)) < 300;
    }
    EXPECT_GT(ink, 200);
    // All the style's pictures are one atlas: the whole pop-up is a handful of draw calls.
    EXPECT_LE(m_drawCalls, 24);
}

TEST_F(GuiPixels, ButtonsShowTheirStatesAndImagesTheirDrawModes)
{
    CElement* form = Open("frm_demo_controls");
    ASSERT_NE(form, nullptr);
    auto* pressed = dynamic_cast<CButton*>(form->FindChild("btn_pressed"));
    const GuiRect& p = pressed->GetScreenRectangle();
    m_gui->DispatchEvent(CGuiEvent::Touch(TOUCH_BEGAN, p.x + p.w / 2, p.y + p.h / 2, 1));
    ASSERT_EQ(pressed->GetState(), GUI_BUTTON_PRESSED);
    form->FindChild("btn_disabled")->SetEnabled(false);
    const std::vector<uint8_t> frame = Draw("gui_demo_controls");

    const Pixel normal = At(frame, form->FindChild("btn_normal"), 0.08f, 0.5f);
    const Pixel down = At(frame, pressed, 0.08f, 0.5f);
    const Pixel grey = At(frame, form->FindChild("btn_disabled"), 0.08f, 0.5f);
    EXPECT_GT(Brightness(normal), Brightness(down) + 40);
    EXPECT_LE(std::abs(grey.r - grey.b), 12); // no colour left
    EXPECT_GT(normal.r, normal.b + 60);

    // The tiled texture and the stretched paper fill their whole slots.
    const Pixel tile = At(frame, form->FindChild("img_tile"), 0.9f, 0.9f);
    EXPECT_LT(Brightness(tile), 250);
    EXPECT_GT(tile.b, tile.r);
    const Pixel paper = At(frame, form->FindChild("img_extend"), 0.5f, 0.5f);
    EXPECT_GT(paper.r, 200);
    // A plain image keeps its picture's size whatever it is offered.
    EXPECT_FLOAT_EQ(form->FindChild("img_plain")->GetArrangedSize().w, 32);
    // Both kinds of label drew text.
    auto* system = dynamic_cast<CLabel*>(form->FindChild("lbl_system"));
    ASSERT_TRUE(system->UsesSystemFont());
    EXPECT_GT(system->GetTextWidth(), 50);
    const GuiRect& s = system->GetScreenRectangle();
    int light = 0;
    for (int x = static_cast<int>(s.x); x < static_cast<int>(s.x + system->GetTextWidth()); ++x)
        light += Brightness(PixelAt(frame, kWidth, x, static_cast<int>(s.y + s.h / 2))) > 500;
    EXPECT_GT(light, 3);
}

TEST_F(GuiPixels, AWindowDrawsTheFrameItMakesInCode)
{
    CElement* window = Open("frm_demo_window");
    ASSERT_NE(window, nullptr);
    const std::vector<uint8_t> frame = Draw("gui_demo_window");
    // The shadow darkens the ground just outside the window; the paper fills it.
    const GuiRect& r = window->GetScreenRectangle();
    const Pixel shade = PixelAt(frame, kWidth, static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h + 6));
    EXPECT_LT(shade.g, kGroundG - 20);
    EXPECT_GT(At(frame, window, 0.5f, 0.85f).r, 200);
    // The title bar's tiled cloth is dark blue and the close seal red.
    const Pixel cloth = At(frame, window->FindChild("inner_title_bg"), 0.02f, 0.5f);
    EXPECT_GT(cloth.b, cloth.r);
    const Pixel seal = At(frame, window->FindChild("inner_winbtn_close"), 0.3f, 0.5f);
    EXPECT_GT(seal.r, seal.g + 60);
}

TEST_F(GuiPixels, TheDemoPopUpSlidesItsWindowInFromAboveTheScreen)
{
    CElement* form = Open("frm_demo_popup");
    ASSERT_NE(form, nullptr);
    CElement* window = form->FindChild("gb_window");
    const GuiRect rest = window->GetScreenRectangle();
    CGUIActionManager actions;
    ASSERT_NE(RunDemoPopupSlideIn(actions, form), nullptr);
    // Frames at 60 per second; a few of them are kept as pictures.
    const int kept[] = {1, 4, 10, 40};
    int frameIndex = 0;
    float lastTop = -1e9f;
    for (int keptFrame : kept) {
        for (; frameIndex < keptFrame; ++frameIndex)
            actions.Update(1 / 60.0f);
        const std::vector<uint8_t> frame = Draw(("gui_demo_popup_slide_" + std::to_string(keptFrame)).c_str());
        const GuiRect now = window->GetScreenRectangle();
        EXPECT_FLOAT_EQ(now.x, rest.x);
        if (keptFrame == 1) {
            EXPECT_LE(now.y + now.h, 0.5f) << "it starts just above the screen";
            EXPECT_FLOAT_EQ(window->GetAlpha(), 0);
        } else if (keptFrame == 4) {
            EXPECT_GT(now.y, lastTop);
            EXPECT_LT(now.y, rest.y);
            // Its paper, still fading in, is on the screen, lighter than the ground below it.
            const Pixel paper = PixelAt(frame, kWidth, static_cast<int>(now.x + 30), static_cast<int>(now.y + now.h - 60));
            const Pixel ground = PixelAt(frame, kWidth, static_cast<int>(now.x + 30), kHeight - 20);
            EXPECT_GT(paper.r, ground.r + 20) << paper.r << " over " << ground.r;
        }
        lastTop = now.y;
    }
    const GuiRect end = window->GetScreenRectangle();
    EXPECT_FLOAT_EQ(end.y, rest.y) << "it comes to rest where the layout put it";
    EXPECT_FLOAT_EQ(window->GetAlpha(), 1);
    EXPECT_EQ(actions.GetRunningCount(), 0);
}

TEST_F(GuiPixels, TheDemoListScrollsAndFlingsUnderTheFinger)
{
    CElement* form = Open("frm_demo_list");
    ASSERT_NE(form, nullptr);
    FillDemoList(form, 30);
    m_gui->LayoutRoots();
    auto* viewer = dynamic_cast<CScrollViewer*>(form->FindChild("sv_list"));
    ASSERT_NE(viewer, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(form->FindChild("rp_rows"));
    const std::vector<uint8_t> top = Draw("gui_demo_list_top");
    const GuiRect first = rows->GetItem(0)->GetScreenRectangle();
    const Pixel panel = At(top, rows->GetItem(0)->FindChild("gb_row"), 0.9f, 0.5f);
    EXPECT_GT(panel.b, panel.r + 20) << "the first row's dark panel";

    // A flick upwards: five moves of 24 units a frame, lifted with the last one.
    const GuiRect& area = viewer->GetScreenRectangle();
    const float x = area.x + area.w / 2;
    float y = area.y + area.h - 20;
    m_gui->DispatchEvent(CGuiEvent::Touch(TOUCH_BEGAN, x, y, 1));
    for (int i = 0; i < 5; ++i) {
        m_gui->Update(1 / 60.0f);
        m_gui->LayoutRoots();
        y -= 24;
        m_gui->DispatchEvent(CGuiEvent::Touch(TOUCH_MOVED, x, y, 1));
    }
    m_gui->DispatchEvent(CGuiEvent::Touch(TOUCH_ENDED, x, y, 1));
    const float released = viewer->GetScrollOffsetY();
    for (int i = 0; i < 6; ++i) {
        m_gui->Update(1 / 60.0f);
        m_gui->LayoutRoots();
    }
    const std::vector<uint8_t> flung = Draw("gui_demo_list_flung");
    EXPECT_LT(viewer->GetScrollOffsetY(), released) << "it coasts on after the finger lifted";
    EXPECT_FLOAT_EQ(rows->GetItem(0)->GetScreenRectangle().y, first.y + viewer->GetScrollOffsetY());
    // The bar shows at the right edge while the list moves, in the style's slate.
    const CElement* bar = viewer->FindChild("inner_scrollbar_vertical");
    const Pixel thumb = At(flung, bar, 0.5f, 0.5f);
    EXPECT_GT(thumb.b, thumb.r) << thumb.r << "," << thumb.g << "," << thumb.b;
    EXPECT_GT(bar->GetScreenRectangle().y, area.y) << "moved down the track";

    for (int i = 0; i < 200; ++i) {
        m_gui->Update(1 / 60.0f);
        m_gui->LayoutRoots();
    }
    const float rest = viewer->GetScrollOffsetY();
    EXPECT_GE(rest, viewer->GetViewportSize().h - rows->GetArrangedSize().h);
    Draw("gui_demo_list_rest");
}

TEST_F(GuiPixels, TheValueControlsShowTheirValues)
{
    CElement* form = Open("frm_demo_values");
    ASSERT_NE(form, nullptr);
    FillDemoValues(form);
    CElement* music = form->FindChild("chk_music");
    const GuiRect& m = music->GetScreenRectangle();
    m_gui->DispatchEvent(CGuiEvent::Touch(TOUCH_BEGAN, m.x + m.w / 2, m.y + m.h / 2, 1));
    m_gui->DispatchEvent(CGuiEvent::Touch(TOUCH_ENDED, m.x + m.w / 2, m.y + m.h / 2, 1));
    ASSERT_TRUE(dynamic_cast<CCheckButton*>(music)->IsChecked());
    const std::vector<uint8_t> frame = Draw("gui_demo_values");

    // The volume's gold thumb sits at 60 of 100 along its track; the groove is dark elsewhere.
    auto* volume = dynamic_cast<CSlider*>(form->FindChild("sld_volume"));
    const GuiRect& v = volume->GetScreenRectangle();
    const Pixel thumb = PixelAt(frame, kWidth, static_cast<int>(v.x + volume->GetThumbX() + 14), static_cast<int>(v.y + 14));
    EXPECT_GT(thumb.r, 180);
    EXPECT_LT(thumb.b, 150);
    EXPECT_FLOAT_EQ(volume->GetThumbX(), 0.6f * (280 - 28));
    const Pixel groove = At(frame, volume, 0.1f, 0.5f);
    EXPECT_LT(Brightness(groove), 250);
    // The supply bar is green to 70 % and dark beyond; the morale bar green in its lower 40 %.
    const CElement* supply = form->FindChild("pb_supply");
    EXPECT_GT(At(frame, supply, 0.5f, 0.6f).g, At(frame, supply, 0.5f, 0.6f).r + 30);
    EXPECT_LT(Brightness(At(frame, supply, 0.85f, 0.6f)), 150);
    const CElement* morale = form->FindChild("pb_morale");
    EXPECT_GT(At(frame, morale, 0.5f, 0.8f).g, At(frame, morale, 0.5f, 0.8f).r + 30);
    EXPECT_LT(Brightness(At(frame, morale, 0.5f, 0.3f)), 150);
    // The ticked box shows its green tick; the other one is plain parchment there.
    const Pixel tick = At(frame, music, 0.42f, 0.69f);
    EXPECT_GT(tick.g, tick.r + 30) << tick.r << "," << tick.g << "," << tick.b;
    EXPECT_GT(Brightness(At(frame, form->FindChild("chk_sound"), 0.42f, 0.69f)), 600);
    // The marker animation's yellow ring, which may reach beyond the element's own rectangle.
    const GuiRect& a = form->FindChild("ani_marker")->GetScreenRectangle();
    int yellow = 0;
    for (int x = static_cast<int>(a.x - a.w); x < static_cast<int>(a.x + 2 * a.w); ++x) {
        const Pixel p = PixelAt(frame, kWidth, x, static_cast<int>(a.y + a.h / 2));
        yellow += p.r > 180 && p.g > 150 && p.b < 120;
    }
    EXPECT_GT(yellow, 4);
    // The edit box's light name on its dark field, and the log's dark lines on the paper.
    const CElement* name = form->FindChild("edt_name");
    const GuiRect& e = name->GetScreenRectangle();
    int light = 0;
    for (int x = static_cast<int>(e.x + 12); x < static_cast<int>(e.x + 160); ++x)
        light += Brightness(PixelAt(frame, kWidth, x, static_cast<int>(e.y + e.h / 2))) > 500;
    EXPECT_GT(light, 3);
    const GuiRect& l = form->FindChild("txt_log")->GetScreenRectangle();
    int ink = 0;
    for (int y = static_cast<int>(l.y); y < static_cast<int>(l.y + l.h); ++y) {
        for (int x = static_cast<int>(l.x); x < static_cast<int>(l.x + 300); ++x)
            ink += Brightness(PixelAt(frame, kWidth, x, y)) < 300;
    }
    EXPECT_GT(ink, 100);
}

TEST_F(GuiPixels, TheCarouselDrawsItsCentreCardLargestAndOnTop)
{
    CElement* form = Open("frm_demo_slides");
    ASSERT_NE(form, nullptr);
    FillDemoSlides(form, 30);
    auto* list = dynamic_cast<CSlideList*>(form->FindChild("sl_cards"));
    std::vector<uint8_t> frame = Draw("gui_demo_slides");
    const SlideUnit* centre = list->GetCentre();
    ASSERT_NE(centre, nullptr);
    EXPECT_GT(centre->scale, centre->prev->scale);
    EXPECT_GT(centre->scale, centre->next->scale);
    // The centre card's paper is light; the ground shows beside the outer cards.
    float x = 0;
    float y = 0;
    centre->box.GetOrigin(x, y);
    const GuiSize card{220 * centre->scale, 300 * centre->scale};
    const Pixel paper = PixelAt(frame, kWidth, static_cast<int>(x + card.w * 0.1f), static_cast<int>(y + card.h * 0.85f));
    EXPECT_GT(paper.r, 200);
    EXPECT_TRUE(Near(PixelAt(frame, kWidth, 2, 20).g, kGroundG, 6));
    EXPECT_EQ(centre->index, 0);

    // Slid to the fourth card, the fourth is in the middle.
    list->SlideTo(3, true);
    frame = Draw("gui_demo_slides_3");
    EXPECT_EQ(list->GetCentre()->index, 3);
}

TEST_F(GuiPixels, ABlurryBoxShowsTheBlurredSceneBehindItsOwnRectangle)
{
    // The world: red on the left half, blue on the right, a sharp edge between them. Counting its
    // draws shows the snapshot draws the world once and updates nothing.
    int worldDraws = 0;
    CGuiScenePainters painters;
    painters.world = [&] {
        ++worldDraws;
        m_device.FillRect(0xFF2020D0u, kBlendAlpha, 0, 0, kWidth / 2, kHeight);
        m_device.FillRect(0xFFD02020u, kBlendAlpha, kWidth / 2, 0, kWidth / 2, kHeight);
    };
    CGuiManager::SetScenePainters(painters);
    CElement* form = Open("frm_demo_blur_half");
    ASSERT_NE(form, nullptr);
    auto* box = dynamic_cast<CBlurryBox*>(form->FindChild("blur_half"));
    m_gui->Update(0);
    ASSERT_TRUE(box->built);
    ASSERT_NE(box->GetSnapshot(), nullptr);
    EXPECT_EQ(box->GetSnapshot()->GetWidth(), kWidth / 4);
    m_gui->Update(0);
    EXPECT_EQ(worldDraws, 1) << "taken once";
    const std::vector<uint8_t> frame = Draw("gui_blur_right_half");
    // The box over the right half shows the right half: blue, not a squeezed whole with red in it.
    const Pixel right = At(frame, box, 0.5f, 0.5f);
    EXPECT_GT(right.b, 150);
    EXPECT_LT(right.r, 60);
    // Right at the edge the blur brings some red in.
    const Pixel edge = PixelAt(frame, kWidth, kWidth / 2 + 1, kHeight / 2);
    EXPECT_GT(edge.r, right.r + 4) << edge.r << "," << edge.g << "," << edge.b;
    // Faded out it draws nothing: the ground shows.
    box->SetAlpha(0);
    EXPECT_EQ(box->GetColor() >> 24, 0u);
    const std::vector<uint8_t> hidden = Draw("gui_blur_faded");
    EXPECT_TRUE(Near(At(hidden, box, 0.5f, 0.5f).g, kGroundG, 4));
    box->SetAlpha(0.5f);
    EXPECT_EQ(box->GetColor() >> 24, 127u);
    box->built = false;
    m_gui->Update(0);
    EXPECT_EQ(worldDraws, 2) << "a new snapshot once asked for";
}

TEST_F(GuiPixels, ABlurryBoxWithTheUIBlursTheFormsAboveTheWorld)
{
    CGuiScenePainters painters;
    // The world is the ground's colour, so the faded, see-through cards mix with the same colour
    // on screen and in the snapshot.
    painters.world = [this] { m_device.FillRect(kGroundColor, kBlendAlpha, 0, 0, kWidth, kHeight); };
    CGuiManager::SetScenePainters(painters);
    CElement* list = Open("frm_demo_slides");
    FillDemoSlides(list, 30);
    // The cards as they are on screen, sharp, over the ground.
    const std::vector<uint8_t> sharp = Draw("gui_blur_cards_sharp");
    // Flat spots inside the cards, away from their edges, pictures and labels: the centre card's
    // paper and the darker, faded card left of it.
    const int spots[][2] = {{kWidth / 2, 410}, {250, 250}};

    CElement* form = Open("frm_demo_blur");
    ASSERT_NE(form, nullptr);
    m_gui->LayoutRoots();
    // The game updates before it draws: the snapshot is taken outside the frame.
    m_gui->Update(0);
    const std::vector<uint8_t> frame = Draw("gui_blur_popup");
    // Blurred, each card keeps its own strength over the world: a blur moves colour across edges,
    // it does not thin a card out.
    for (const auto& spot : spots) {
        const Pixel want = PixelAt(sharp, kWidth, spot[0], spot[1]);
        const Pixel got = PixelAt(frame, kWidth, spot[0], spot[1]);
        EXPECT_TRUE(Near(got.r, want.r, 12) && Near(got.g, want.g, 12) && Near(got.b, want.b, 12))
            << "at " << spot[0] << "," << spot[1] << ": " << got.r << "," << got.g << "," << got.b << " instead of "
            << want.r << "," << want.g << "," << want.b;
    }
    // The world around the cards.
    EXPECT_TRUE(Near(PixelAt(frame, kWidth, 20, 20).g, kGroundG, 6));
}

} // namespace
