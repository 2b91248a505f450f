/*
 * Builds forms and windows from layout strings, steps them with Update, then reads back their
 * scale, fade alpha and child tree along with what the receiver, sound list and log collected.
 * Layouts are loaded before Open, which picks one by its id. The pop-up cases also set the
 * purchase counters and the resource size, which belong to the classes and not to one form.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/elements/Form.h"
#include "gui/elements/TmpForm.h"
#include "gui/elements/TmpWindow.h"

namespace {

using FormTest = GuiTest;

// Gives null for an element that is not a CForm. The tests use the result unchecked, so the id
// must name a Form tag.
CForm* AsForm(CElement* element)
{
    return dynamic_cast<CForm*>(element);
}

TEST_F(FormTest, AnAnimatedFormPopsInThenPlaysItsSoundAndNotifiesOnce)
{
    LoadLayouts("<Form id='f' anim='true' fade='true' visible='false'/>");
    CForm* form = AsForm(Open("f"));
    form->Show();
    EXPECT_FLOAT_EQ(form->GetAnimScale(), 1.07f);
    EXPECT_FLOAT_EQ(form->GetFadeAlpha(), 0);
    Update(0.016f);
    EXPECT_FLOAT_EQ(form->GetAnimScale(), 1.08f);
    EXPECT_FLOAT_EQ(form->GetAnimVelocity(), -1.0f);
    float elapsed = 0.016f;
    // The one second cap ends the loop if the velocity never reaches zero.
    while (form->GetAnimVelocity() != 0 && elapsed < 1) {
        Update(0.01f);
        elapsed += 0.01f;
    }
    EXPECT_FLOAT_EQ(form->GetAnimScale(), 1.0f);
    // Shrinking from 1.08 to 1.0 at 1 per second takes 0.08 s, or eight ticks of 0.01 s. The
    // tolerance allows one extra tick from rounding.
    EXPECT_NEAR(elapsed, 0.016f + 0.08f, 0.011f);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_FORM_OPENED), 1);
    EXPECT_EQ(m_receiver.events.back().sender, form);
    // The layout names no sound, so this is the default one.
    EXPECT_EQ(m_sounds, std::vector<std::string>{"sfx_pop.wav"});
    for (int i = 0; i < 20; ++i)
        Update(0.01f);
    EXPECT_FLOAT_EQ(form->GetFadeAlpha(), 0.5f);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_FORM_OPENED), 1);
}

TEST_F(FormTest, ShowingAnOpeningFormAgainDoesNotRestartIt)
{
    LoadLayouts("<Form id='f' anim='true' fade='true' visible='false' sound=''/>");
    CForm* form = AsForm(Open("f"));
    form->Show();
    Update(0.016f);
    // A restart would put the scale back to 1.07 and the veil back to 0.
    form->Show();
    EXPECT_FLOAT_EQ(form->GetAnimScale(), 1.08f);
    EXPECT_FLOAT_EQ(form->GetFadeAlpha(), 0.5f);
    for (int i = 0; i < 20; ++i)
        Update(0.01f);
    // An empty sound plays nothing but the form still reports that it opened.
    EXPECT_TRUE(m_sounds.empty());
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_FORM_OPENED), 1);
    form->Hide();
    form->Show();
    EXPECT_FLOAT_EQ(form->GetAnimScale(), 1.07f);
}

TEST_F(FormTest, ASecondFadingFormStartsItsVeilAtTheFirstOnesAlpha)
{
    LoadLayouts("<Form id='a' anim='true' fade='true' visible='false'/>"
                "<Form id='b' anim='true' fade='true' visible='false'/>");
    CForm* first = AsForm(Open("a"));
    CForm* second = AsForm(Open("b"));
    first->Show();
    Update(0.05f);
    const float veil = first->GetFadeAlpha();
    // With a veil of 0 the last check would pass even for a second form that started from nothing.
    EXPECT_GT(veil, 0);
    second->Show();
    EXPECT_FLOAT_EQ(second->GetFadeAlpha(), veil);
}

TEST_F(FormTest, TheTitleBarOfAPopUpFitsTheWindowAndNeverGoesNegative)
{
    const std::string bar = "<Group id='tpl_tmpform_title'>"
                            " <Group id='tmp_title'><Image id='bg_title_text' height='40'/>"
                            "  <Label id='lbl_title'/></Group>"
                            " <Group id='gb_purchase' visible='false'><Label id='lbl_gold_num'/>"
                            "  <Label id='lbl_medal_num'/></Group>"
                            "</Group>";
    // The counters are static, so the test sets them back to null at its end to keep them out of
    // later tests.
    CTmpForm::SetPurchaseCounters([] { return std::make_pair(1500, 32); });
    struct Case {
        const char* form = nullptr;
        float resourceWidth = 0;
        // With the counters shown, a width of 1334 leaves 849, so 485 goes elsewhere. Taking the
        // same from 400 would give -85, which must come out as 0.
        float width = 0;
    };
    const Case cases[] = {
        {"<TmpForm id='f' purchase='false' reservewidth='20' text='txt_hello'/>", 1334, 1219},
        {"<TmpForm id='f' text='txt_hello'/>", 1334, 849},
        {"<TmpForm id='f' text='txt_hello'/>", 400, 0}, // a narrow window: clamped, reported
    };
    for (const Case& c : cases) {
        CGuiManager::SetResourceSize({c.resourceWidth, 750});
        LoadLayouts(bar + c.form);
        CElement* form = Open("f");
        EXPECT_FLOAT_EQ(form->FindChild("bg_title_text")->GetWidth(), c.width) << c.form;
        EXPECT_EQ(form->FindChild("lbl_title")->GetText(), "Hello");
        EXPECT_NE(dynamic_cast<CTmpForm*>(form)->GetTitleElement(), nullptr);
        // Only the case with purchase='false' expects 1219, so the width tells whether the
        // counters should show.
        const bool purchase = c.width != 1219;
        EXPECT_EQ(form->FindChild("gb_purchase")->IsVisible(), purchase);
        if (purchase) {
            EXPECT_EQ(form->FindChild("lbl_gold_num")->GetText(), "1500");
            EXPECT_EQ(form->FindChild("lbl_medal_num")->GetText(), "32");
        }
        // The title bar's elements come first in the list: drawn over the form's own.
        EXPECT_EQ(form->GetFirstChild()->GetId(), "gb_purchase");
        m_gui->DestroyChild(form);
    }
    EXPECT_TRUE(m_log.Reported("layout \"f\": the title bar has no room"));
    CTmpForm::SetPurchaseCounters(nullptr);
}

TEST_F(FormTest, AWindowMakesItsFrameInCode)
{
    struct Case {
        const char* form = nullptr;
        bool titleBar = false, close = false;
    };
    const Case cases[] = {
        {"<TmpWindow id='w' text='txt_hello' close='true'/>", true, true},
        {"<TmpWindow id='w' text='txt_hello'/>", true, false},
        {"<TmpWindow id='w' close='true' title='false'/>", false, false},
    };
    for (const Case& c : cases) {
        // Opens up the self-closing tag: the "/>" becomes "><Label id='own'/></TmpWindow>", so the
        // window has a layout child to compare with its own frame parts.
        LoadLayouts(std::string(c.form).replace(std::string(c.form).find("/>"), 2, "><Label id='own'/></TmpWindow>"));
        CElement* window = Open("w");
        EXPECT_EQ(window->FindChild("inner_title_bg") != nullptr, c.titleBar) << c.form;
        EXPECT_EQ(window->FindChild("inner_winbtn_close") != nullptr, c.close) << c.form;
        // Shadow drawn first, then the background, then the layout's children.
        EXPECT_EQ(window->GetLastChild()->GetId(), "inner_img_shadow");
        // The child list runs from the topmost element to the one drawn first, so the background
        // sits just before the shadow.
        EXPECT_EQ(window->GetLastChild()->GetPrevSibling()->GetId(), "inner_background");
        if (c.titleBar) {
            EXPECT_EQ(window->FindChild("lbl_window_title")->GetText(), "Hello");
        }
        m_gui->DestroyChild(window);
    }
}

} // namespace
