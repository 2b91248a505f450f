/*
 * Drives buttons with simulated touches and checks when they click, what they let through and how
 * they look. Each test loads a layout and sends touches by position through the whole GUI, so hit
 * testing and the order of overlapping elements take part. Clicks arrive in m_receiver and played
 * sounds in m_sounds. Looks are read from sprites, colours and captions, mostly after a call to
 * Draw, and the cooldown between clicks passes only when a test calls Update.
 */
#include "tests/gui/GuiTestBundle.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "core/text/rkText.h"
#include "gui/controls/Button.h"

namespace {

class ButtonTest : public GuiTest {
protected:
    // The layout gives no size, so the button takes that of its picture, and the touch points
    // below depend on it. Earlier forms stay open, so a test that opens several buttons in turn
    // must remove them itself.
    CButton* OpenButton(const std::string& attributes = "")
    {
        LoadLayouts("<Form id='f'><Button id='b' normalimage='button.png' pressedimage='button_down.png' "
                    "margin='100,100,0,0' " +
                    attributes + "/></Form>");
        return dynamic_cast<CButton*>(Open("f")->FindChild("b"));
    }
    // Inside the button at 100..160 x 100..130, and well outside it.
    static constexpr float kInX = 120, kInY = 110, kOutX = 500, kOutY = 500;
};

// A press changes the state but does not click yet; the click and its sound come with the release.
// A small move within the button keeps the press alive.
TEST_F(ButtonTest, ReleasingOnTheButtonClicksOnceAndPlaysItsSound)
{
    CButton* button = OpenButton();
    EXPECT_FLOAT_EQ(button->GetArrangedSize().w, 60); // its picture's size
    EXPECT_EQ(Touch(TOUCH_BEGAN, kInX, kInY), GUI_EVENT_TAKEN);
    EXPECT_EQ(button->GetState(), GUI_BUTTON_PRESSED);
    EXPECT_EQ(Touch(TOUCH_MOVED, kInX + 5, kInY), GUI_EVENT_TAKEN);
    EXPECT_EQ(Touch(TOUCH_ENDED, kInX + 5, kInY), GUI_EVENT_TAKEN);
    EXPECT_EQ(button->GetState(), GUI_BUTTON_NORMAL);
    ASSERT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    EXPECT_EQ(m_receiver.events.back().sender, button);
    EXPECT_EQ(m_sounds, std::vector<std::string>{"sfx_click.wav"});
}

// A click needs one finger to press inside, stay inside and lift inside. Sliding out cancels the
// press for good, even if the finger returns, and a touch that began elsewhere cannot start one by
// moving in.
TEST_F(ButtonTest, TouchSequencesThatMustNotClick)
{
    struct Step {
        int phase = 0;
        bool inside = false;
        int touchId = 0;
    };
    struct Case {
        const char* name = nullptr;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"slide out and back", {{TOUCH_BEGAN, true, 1}, {TOUCH_MOVED, false, 1}, {TOUCH_MOVED, true, 1},
                                {TOUCH_ENDED, true, 1}}},
        {"another finger releases", {{TOUCH_BEGAN, true, 1}, {TOUCH_ENDED, true, 2}}},
        {"released outside", {{TOUCH_BEGAN, true, 1}, {TOUCH_ENDED, false, 1}}},
        {"began outside", {{TOUCH_BEGAN, false, 1}, {TOUCH_MOVED, true, 1}, {TOUCH_ENDED, true, 1}}},
    };
    for (const Case& c : cases) {
        CButton* button = OpenButton();
        for (const Step& step : c.steps)
            Touch(step.phase, step.inside ? kInX : kOutX, step.inside ? kInY : kOutY, step.touchId);
        EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 0) << c.name;
        EXPECT_TRUE(m_sounds.empty()) << c.name;
        // When another finger lifts, the button may still be following the first one, which never
        // left. That case is exempt; after the others, whose last step belongs to finger 1,
        // tracking must be over.
        EXPECT_FALSE(button->IsTracking() && c.steps.back().touchId == 1) << c.name;
        // Without this the next case would open its button over the old one, at the same place.
        m_gui->RemoveAllChildren();
    }
}

TEST_F(ButtonTest, ASecondTapWithinTheCooldownIsSwallowed)
{
    CButton* button = OpenButton();
    EXPECT_EQ(Tap(button), GUI_EVENT_TAKEN);
    Update(0.05f);
    // The second tap comes 0.05 seconds after the first. It is still taken, so it does not reach
    // elements behind, but it gives neither click nor sound. By the third tap 0.11 seconds have
    // passed since the first, and that one clicks.
    EXPECT_EQ(Tap(button), GUI_EVENT_TAKEN);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    EXPECT_EQ(m_sounds.size(), 1u);
    Update(0.06f);
    Tap(button);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 2);
}

TEST_F(ButtonTest, ANotificationFromAChildDuringTheCooldownGoesNoFurther)
{
    CButton* button = OpenButton();
    auto* child = new CElement();
    button->AddChild(child, false);
    Tap(button);
    // A child's notification travels up through the button, which holds it back while its own
    // cooldown runs. The count therefore stays at the one click from the tap, and the same call
    // gets through once 0.2 seconds have passed.
    child->Notify(GUI_NOTIFY_CLICK, 5);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    Update(0.2f);
    child->Notify(GUI_NOTIFY_CLICK, 5);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 2);
}

TEST_F(ButtonTest, ADisabledButtonLetsTouchesThroughAndDrawsGrey)
{
    // Both buttons share one position, and the later one in the layout lies on top. The tap thus
    // meets the disabled button first and clicks the one behind it.
    LoadLayouts("<Form id='f'><Button id='behind' normalimage='button.png' margin='100,100,0,0'/>"
                "<Button id='b' normalimage='button.png' margin='100,100,0,0'/></Form>");
    CElement* form = Open("f");
    auto* button = dynamic_cast<CButton*>(form->FindChild("b"));
    button->SetEnabled(false);
    EXPECT_EQ(Tap(button), GUI_EVENT_TAKEN); // by the button behind it
    ASSERT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    EXPECT_EQ(m_receiver.events.back().sender->GetId(), "behind");

    // The shader is chosen while drawing, so each change to the button needs a new Draw before the
    // sprite is checked.
    button->Draw();
    EXPECT_EQ(button->GetSprite(GUI_BUTTON_NORMAL)->GetShader(), m_graphics.GetStockShader(kShaderSpriteGray));
    button->SetGrayWhenDisabled(false);
    button->Draw();
    EXPECT_NE(button->GetSprite(GUI_BUTTON_NORMAL)->GetShader(), m_graphics.GetStockShader(kShaderSpriteGray));
}

TEST_F(ButtonTest, APressedButtonDarkensItsPictureAndItsChildren)
{
    CButton* button = OpenButton();
    auto* icon = new CElement();
    // The lowest byte is C8, which is 200. Pressed, the icon is dimmed to 200 * 0.8 = 160, and
    // after the release it must be back at 200, so the dimming may not overwrite the colour that
    // was set.
    icon->SetColor(0xFF6496C8u);
    button->AddChild(icon, false);
    Touch(TOUCH_BEGAN, kInX, kInY);
    button->Draw();
    const uint32_t shade = button->GetSprite(GUI_BUTTON_PRESSED)->GetVertices()[0].color;
    EXPECT_EQ(shade & 0xFF, static_cast<uint32_t>(CButton::kPressedShade));
    EXPECT_EQ(icon->GetColor() & 0xFF, static_cast<uint32_t>(200 * 0.8f));
    EXPECT_FLOAT_EQ(icon->GetBrightness(), 0.8f);
    Touch(TOUCH_ENDED, kInX, kInY);
    button->Draw();
    EXPECT_EQ(icon->GetColor() & 0xFF, 200u);
    EXPECT_EQ(button->GetSprite(GUI_BUTTON_NORMAL)->GetVertices()[0].color & 0xFF, 255u);
}

// With no normal picture to take a size from, the layout gives width and height itself. The
// pressed picture must not stand in for the missing normal one.
TEST_F(ButtonTest, APressedImageAloneShowsOnlyWhilePressed)
{
    LoadLayouts("<Form id='f'><Button id='b' pressedimage='button_down.png' width='60' height='30' "
                "drawmode='stretch'/></Form>");
    auto* button = dynamic_cast<CButton*>(Open("f")->FindChild("b"));
    EXPECT_EQ(button->GetSprite(GUI_BUTTON_NORMAL), nullptr);
    EXPECT_NE(button->GetSprite(GUI_BUTTON_PRESSED), nullptr);
}

TEST_F(ButtonTest, TheCaptionShowsTheLocalisedText)
{
    CButton* button = OpenButton("text='txt_hello'");
    ASSERT_NE(button->GetCaption(), nullptr);
    // The key "txt_hello" has nine characters, so five glyphs show that it was looked up and not
    // drawn as it stands. SetString, in contrast, shows the given text itself.
    EXPECT_EQ(button->GetCaption()->GetGlyphCount(), 5);
    button->SetString("Go");
    EXPECT_EQ(button->GetCaption()->GetGlyphCount(), 2);
}

TEST_F(ButtonTest, TheCaptionFadesWithItsButton)
{
    CButton* button = OpenButton("text='txt_hello'");
    // Alpha is set on the form, not on the button, and has to reach the caption: 0.5 * 255 is cut
    // to 127. Setting the button's own alpha to 1 then brings the caption back to 255 although the
    // form stays at 0.5, so the form's value is not multiplied in again when drawing.
    button->GetParent()->SetAlpha(0.5f);
    button->Draw();
    EXPECT_EQ(button->GetCaption()->GetColor() >> 24, 127u);
    button->SetAlpha(1);
    button->Draw();
    EXPECT_EQ(button->GetCaption()->GetColor() >> 24, 255u);
}

// An unknown picture does not stop the form from opening. The button exists without a sprite, and
// the log names both the layout and the image, so that the faulty entry can be found.
TEST_F(ButtonTest, AnUnknownImageIsReportedAndTheButtonDrawsNothing)
{
    LoadLayouts("<Form id='f'><Button id='b' normalimage='nothing.png'/></Form>");
    auto* button = dynamic_cast<CButton*>(Open("f")->FindChild("b"));
    EXPECT_EQ(button->GetSprite(GUI_BUTTON_NORMAL), nullptr);
    EXPECT_TRUE(m_log.Reported("layout \"f\": image \"nothing.png\" is not in the catalogue"));
}

} // namespace
