/*
 * Exercises the controls that show a value: slider, progress bar, check button and sector image.
 * Each is opened from a small layout, then changed by touches or setters, and its value and
 * geometry are compared. A touch changes a slider's value at once, while a value set from code
 * moves the thumb at the next layout. Changes and clicks travel as notifications to the root,
 * where the tests count them and look up their sender. The last test checks layout texts for bad
 * controls without opening any.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/CheckButton.h"
#include "gui/layout/ControlFactory.h"
#include "gui/layout/LayoutCheck.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/SectorImage.h"
#include "gui/controls/Slider.h"

#include <cmath>
#include <numbers>

namespace {

class ValueControlsTest : public GuiTest {
protected:
    // The element must carry the id 'c', by which it is found. The cast yields null if the layout
    // made a control of another type.
    template <class Control> Control* OpenControl(const std::string& element)
    {
        LoadLayouts("<Form id='f'>" + element + "</Form>");
        return dynamic_cast<Control*>(Open("f")->FindChild("c"));
    }
    // The 60-wide "button.png" thumb on a 200 x 30 track at (100, 100), values 0..10.
    CSlider* OpenSlider(const std::string& attributes = "min='0' max='10'", const std::string& thumb = "button.png")
    {
        // The extra attributes come last and must not repeat those given here. A 60-wide thumb
        // leaves 200 - 60 = 140 units of travel, the number behind the thumb positions below.
        return OpenControl<CSlider>("<Slider id='c' thumbimage='" + thumb +
                                    "' backimage='panel.png' drawmode='extend' margin='100,100,0,0' width='200' "
                                    "height='30' " +
                                    attributes + "/>");
    }
    // The sender of the last notification that reached the root.
    CElement* LastNotifier() const
    {
        // Touches are recorded among the same events, so the search goes backwards past them to
        // the latest notification. It gives null when there is none.
        for (auto it = m_receiver.events.rbegin(); it != m_receiver.events.rend(); ++it) {
            if (it->type == GUI_EVENT_NOTIFY)
                return it->sender;
        }
        return nullptr;
    }
};

TEST_F(ValueControlsTest, ASliderTouchHoldsTheThumbInsideTheTrack)
{
    struct Case {
        float x = 0;
        float thumbX = 0;
        float value = 0;
    };
    // The thumb's centre follows the finger, held half a thumb inside either end.
    const Case cases[] = {{110, 0, 0}, {130, 0, 0}, {200, 70, 70.0f / 140 * 10}, {299, 140, 10}, {400, 140, 10}};
    // (The touch at 400 misses the slider, which keeps what it had.)
    CSlider* slider = OpenSlider();
    // The order matters: the miss at 400 is expected to keep the 10 that the touch at 299 left.
    for (const Case& c : cases) {
        EXPECT_EQ(Touch(TOUCH_BEGAN, c.x, 110), c.x < 300 ? GUI_EVENT_TAKEN : GUI_EVENT_NOT_TAKEN);
        EXPECT_FLOAT_EQ(slider->GetThumbX(), c.thumbX) << c.x;
        EXPECT_NEAR(slider->GetValue(), c.value, 1e-4) << c.x;
        Touch(TOUCH_ENDED, c.x, 110);
    }
    // The touch at 130 leaves the value at 0 and still counts, so a notification means that a
    // touch set the value, not that the number differs. The sound likewise plays once for each
    // touch that lands.
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_VALUE_CHANGED), 4); // the touch outside changes nothing
    EXPECT_EQ(m_sounds, std::vector<std::string>(4, "sfx_pop.wav"));
}

TEST_F(ValueControlsTest, ASliderDragRaisesAChangeAtEveryMoveOfItsOwnFinger)
{
    CSlider* slider = OpenSlider();
    // Finger 1 owns the drag from here on. Its press and its two moves make the three
    // notifications; the move of finger 2 changes no value and raises none.
    Touch(TOUCH_BEGAN, 130, 110, 1);
    Touch(TOUCH_MOVED, 200, 110, 2); // another finger
    EXPECT_FLOAT_EQ(slider->GetValue(), 0);
    Touch(TOUCH_MOVED, 200, 110, 1);
    Touch(TOUCH_MOVED, 270, 110, 1);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_VALUE_CHANGED), 3);
    EXPECT_EQ(LastNotifier(), slider);
    Touch(TOUCH_ENDED, 270, 110, 1);
    EXPECT_FALSE(slider->IsDragging());
}

TEST_F(ValueControlsTest, ASliderClampsItsValueAndArrangesTheThumbFromIt)
{
    CSlider* slider = OpenSlider("min='0' max='100' value='150'");
    EXPECT_FLOAT_EQ(slider->GetThumbX(), 140); // a layout value out of range draws clamped
    slider->SetValue(-20);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0);
    slider->SetValue(25);
    // SetValue clamps at once, but the thumb is placed by the layout: 25 of 100 over 140 units of
    // travel is 35.
    LayOut();
    EXPECT_FLOAT_EQ(slider->GetThumbX(), 35);
}

TEST_F(ValueControlsTest, AnEmptySliderRangeGivesItsMinimum)
{
    // With the minimum equal to the maximum there is no span to divide by. The thumb stays at the
    // start, and a touch near the far end still gives 5.
    CSlider* slider = OpenSlider("min='5' max='5' value='5'");
    EXPECT_FLOAT_EQ(slider->GetThumbX(), 0);
    Touch(TOUCH_BEGAN, 280, 110);
    EXPECT_FLOAT_EQ(slider->GetValue(), 5);
}

TEST_F(ValueControlsTest, AVerticalSliderHasItsMaximumAtTheTop)
{
    CSlider* slider = OpenControl<CSlider>("<Slider id='c' orientation='VERTICAL' thumbimage='button.png' "
                                           "margin='100,100,0,0' width='60' height='130' max='10' value='10'/>");
    EXPECT_FLOAT_EQ(slider->GetThumbY(), 0);
    Touch(TOUCH_BEGAN, 120, 215); // 115 down: the thumb's top at 100 of 100
    // The track is 130 high and the thumb 30, which leaves 100 of travel. The scale runs downwards
    // from the maximum, so the thumb's lowest place means 0.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0);
}

TEST_F(ValueControlsTest, ASliderWithoutItsThumbIsReportedAndStillWorks)
{
    CSlider* slider = OpenSlider("min='0' max='10'", "missing.png");
    EXPECT_TRUE(m_log.Reported("no thumb picture"));
    EXPECT_EQ(slider->GetThumbSprite(), nullptr);
    // The touch is in the middle of the track, where the value is half of the range whatever width
    // the missing thumb is taken to have.
    Touch(TOUCH_BEGAN, 200, 110);
    EXPECT_FLOAT_EQ(slider->GetValue(), 5);
    // Rendering must cope with the null thumb sprite; getting through the call is the check.
    m_gui->Render();
}

TEST_F(ValueControlsTest, AProgressBarGrowsRightOrUp)
{
    struct Case {
        const char* attributes = nullptr;
        GuiRect bar;
    };
    // The default range is 0 to 100, so 25 fills a quarter: 50 of 200 across, or 20 of 80 upwards,
    // where the bar's top is 80 - 20 = 60. Values outside the range are clamped, so 150 fills the
    // bar and 0 under a minimum of 50 leaves it empty.
    const Case cases[] = {
        {"width='200' height='20' value='25'", {0, 0, 50, 20}},
        {"width='20' height='80' value='25' orientation='vertical'", {0, 60, 20, 20}},
        {"width='200' height='20' value='150'", {0, 0, 200, 20}},
        {"width='200' height='20' min='50' max='60' value='0'", {0, 0, 0, 20}},
        {"width='200' height='20' min='60' max='50' value='55'", {0, 0, 0, 20}}, // reported, shown empty
    };
    for (const Case& c : cases) {
        auto* bar = OpenControl<CProgressBar>(std::string("<ProgressBar id='c' barimage='panel.png' ") + c.attributes +
                                              "/>");
        const GuiRect rect = bar->GetBarRect();
        EXPECT_FLOAT_EQ(rect.y, c.bar.y) << c.attributes;
        EXPECT_FLOAT_EQ(rect.w, c.bar.w) << c.attributes;
        EXPECT_FLOAT_EQ(rect.h, c.bar.h) << c.attributes;
        m_gui->Render();
        // Removes the form before the next case, so that "f" and "c" name the new bar.
        m_gui->RemoveAllChildren();
    }
    EXPECT_TRUE(m_log.Reported("\"min\" 60 above \"max\" 50"));
}

TEST_F(ValueControlsTest, AProgressBarValueIsClampedAndItsMaximumMoves)
{
    auto* bar = OpenControl<CProgressBar>("<ProgressBar id='c' width='200' height='20'/>");
    bar->SetValue(40);
    // The value stays 40 when the maximum drops from 100 to 80, so the bar goes from two fifths to
    // a half: 100 of 200.
    bar->SetMaximum(80);
    LayOut();
    EXPECT_FLOAT_EQ(bar->GetBarRect().w, 100);
    bar->SetAlpha(0.5f);
    // 0.5 * 255 = 127.5, and the alpha byte drops the fraction.
    EXPECT_EQ(bar->GetColor() >> 24, 127u);
}

TEST_F(ValueControlsTest, ACheckButtonTogglesOnlyOnAReleaseOverIt)
{
    auto* check = OpenControl<CCheckButton>("<CheckButton id='c' NormalImage='button.png' CheckedImage='button_down.png' "
                                            "font='font_text_2' text='txt_hello' margin='100,100,0,0' width='60' "
                                            "height='30'/>");
    // The text attribute is a key, looked up in the string table.
    EXPECT_EQ(check->GetText(), "Hello");
    // The button covers 100 to 160 across and 100 to 130 down. A press on it released elsewhere,
    // and a press elsewhere released on it, must both leave it unchecked: the toggle needs both
    // ends of the touch.
    Touch(TOUCH_BEGAN, 120, 110);
    Touch(TOUCH_ENDED, 500, 500);
    EXPECT_FALSE(check->IsChecked());
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 0);
    Touch(TOUCH_BEGAN, 500, 500);
    Touch(TOUCH_ENDED, 120, 110);
    EXPECT_FALSE(check->IsChecked());
    Tap(check);
    EXPECT_TRUE(check->IsChecked());
    Tap(check);
    EXPECT_FALSE(check->IsChecked());
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 2);
    EXPECT_EQ(LastNotifier(), check);
}

TEST_F(ValueControlsTest, ASectorImageTakesRadiansOverDegrees)
{
    // The angle is kept in radians, so 90 degrees is converted to pi / 2. When both attributes are
    // given, the radian value is taken as it is and the degrees are ignored.
    auto* dial = OpenControl<CSectorImage>("<SectorImage id='c' image='panel.png' degree='90'/>");
    EXPECT_FLOAT_EQ(dial->angle, std::numbers::pi_v<float> / 2);
    m_gui->RemoveAllChildren();
    dial = OpenControl<CSectorImage>("<SectorImage id='c' image='panel.png' degree='90' radian='1.5'/>");
    EXPECT_FLOAT_EQ(dial->angle, 1.5f);
}

TEST(ValueControlsLayoutCheck, ReportsControlsThatCouldNotShowTheirValue)
{
    CStringTable texts;
    CLayoutCheck check(CControlFactory::Instance(), {"panel.png"}, texts, {});
    const std::vector<std::string> errors = check.Check(
        {{"v.xml", "<Layouts>\n<Form id='f'>\n<Slider id='s'/>\n<ProgressBar id='p' min='10' max='5'/>\n"
                   "<ProgressBar id='q' min='5'/>\n<Slider id='t' thumbimage='panel.png'/>\n</Form>\n</Layouts>"}});
    EXPECT_EQ(errors, (std::vector<std::string>{"v.xml:3: slider without \"thumbimage\"",
                                                 "v.xml:4: progress bar with \"min\" above \"max\""}));
}

} // namespace
