/*
 * Drives edit boxes and text boxes through layouts, simulated touches and clock updates, and
 * checks the text, focus, caret, selection and drawn glyphs that result. The fixtures load a form
 * from an XML string, open it and hand back the control, whose position in that form decides which
 * touch coordinates hit it. Text positions are byte indexes, while length limits count units, so
 * multi-byte characters run through many of the cases. The keyboard hook is shared by the whole
 * GUI manager and is cleared after each edit box test.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/EditBox.h"
#include "gui/controls/Label.h"
#include "gui/controls/TextBox.h"
#include "gui/controls/Utf8Steps.h"

#include "core/text/rkText.h"

namespace {

// Two-, three- and four-byte characters: é, €, 😀.
const std::string kE2 = "\xC3\xA9";
const std::string kE3 = "\xE2\x82\xAC";
const std::string kE4 = "\xF0\x9F\x98\x80";

class EditBoxTest : public GuiTest {
protected:
    // The hook is static and its lambdas capture locals of a test body by reference. Left in
    // place, it would call into dead variables when a later test focuses a box.
    ~EditBoxTest() override { CGuiManager::SetKeyboardHook({}); }

    CEditBox* OpenBox(const std::string& attributes = "")
    {
        // The box covers x 100 to 400 and y 100 to 140; the touches and selection points in the
        // tests below rely on these numbers.
        LoadLayouts("<Form id='f'><EditBox id='e' margin='100,100,0,0' width='300' height='40' " + attributes +
                    "/></Form>");
        return dynamic_cast<CEditBox*>(Open("f")->FindChild("e"));
    }
    // True when index starts a character of the text.
    static bool IsBoundary(const std::string& text, int index)
    {
        // Walks from character to character, so an index inside a multi-byte sequence is stepped
        // over. The index just past the last character is not visited either and gives false, as
        // does every index into an empty text.
        for (int pos = 0; pos < static_cast<int>(text.size()); pos = Utf8Next(text, pos)) {
            if (pos == index)
                return true;
        }
        return false;
    }
};

TEST_F(EditBoxTest, SetTextDropsBlanksAndKeepsWholeCharactersWithinTheLimit)
{
    struct Case {
        std::string text;
        int maxLength = 0;
        std::string kept;
    };
    // A limit of -1 means none and 0 keeps nothing. Blanks go before the units are counted: é, a
    // blank and 😀 under limit 3 give 1 + 2 = 3 and fit whole. With "a😀b" under limit 2, the emoji
    // would bring the total to 3, so the cut falls after the "a".
    const Case cases[] = {
        {"a b", -1, "ab"},
        {"a  b", -1, "ab"},
        {"a\tb\nc", -1, "abc"},
        {"abcdefgh", 5, "abcde"},
        {"abcdefgh", -1, "abcdefgh"},
        {"abcdefgh", 0, ""},
        {kE2 + kE2 + kE2 + kE2, 3, kE2 + kE2 + kE2},
        {kE3 + kE3, 1, kE3},
        // A character beyond the basic plane takes two units, as platform keyboards count it.
        {"a" + kE4 + "b", 2, "a"},
        {"a" + kE4 + "b", 3, "a" + kE4},
        {kE2 + " " + kE4, 3, kE2 + kE4},
        // A broken tail is one character, kept or cut whole.
        {"ab\xE2\x82", 3, "ab\xE2\x82"},
        {"ab\xE2\x82", 2, "ab"},
    };
    CEditBox* box = OpenBox();
    for (const Case& c : cases) {
        // The limit must be set before the text, since one box serves all the cases and would
        // otherwise filter by the previous case's limit.
        box->SetMaxLength(c.maxLength);
        box->SetText(c.text);
        EXPECT_EQ(box->GetText(), c.kept) << c.text << " limit " << c.maxLength;
        // The base class must hold the filtered text as well, or code that reads the box as a
        // plain element would see the dropped characters.
        EXPECT_EQ(box->CElement::GetText(), c.kept);
        EXPECT_EQ(box->GetCaretIndex(), -1);
    }
}

TEST_F(EditBoxTest, ALayoutTextIsFilteredToo)
{
    CEditBox* box = OpenBox("string='' text='txt_hello'");
    EXPECT_EQ(box->GetText(), "txt_hello"); // an edit box shows its text as typed, not looked up
}

TEST_F(EditBoxTest, ATouchOnTheBoxFocusesItAndAsksForTheKeyboard)
{
    std::vector<CEditBox*> opened;
    int closed = 0;
    // Both lambdas write to the locals above, so the test can tell which box asked for the
    // keyboard and how often it was closed.
    CGuiManager::SetKeyboardHook({[&](CEditBox* box) { opened.push_back(box); }, [&] { ++closed; }});
    CEditBox* box = OpenBox();

    Touch(TOUCH_BEGAN, 10, 10); // began outside, ended inside
    Touch(TOUCH_ENDED, 150, 120);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_TRUE(opened.empty());

    // Focus and click both come with the press, before any release. The press still reports not
    // taken, so the return value does not tell whether the box reacted.
    EXPECT_EQ(Touch(TOUCH_BEGAN, 150, 120), GUI_EVENT_NOT_TAKEN);
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    ASSERT_EQ(opened, std::vector<CEditBox*>{box});
    // The keyboard writes back through the box, as the platform bridge does.
    box->SetText(box->GetText() + "Ann a");
    // The blank typed between "Ann" and "a" is filtered here too, because keyboard input goes
    // through SetText like any other text.
    EXPECT_EQ(box->GetText(), "Anna");
    Touch(TOUCH_ENDED, 150, 120);
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(closed, 0);

    Touch(TOUCH_BEGAN, 150, 120);
    Touch(TOUCH_ENDED, 600, 600); // the click is raised, and ending outside drops the focus
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 2);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_EQ(closed, 1);
}

TEST_F(EditBoxTest, TheCaretBlinksEveryHalfSecondWhileFocused)
{
    CEditBox* box = OpenBox();
    Update(1.0f);
    EXPECT_FALSE(box->IsCaretVisible()); // not focused
    Touch(TOUCH_BEGAN, 150, 120);
    // The phase at focus time is recorded rather than assumed. After 0.3 s nothing has flipped,
    // and 0.6 s passes the half second once. The last step of 0.51 s flips it again whether the
    // extra 0.1 s was carried over or dropped.
    const bool shown = box->IsCaretVisible();
    Update(0.3f);
    EXPECT_EQ(box->IsCaretVisible(), shown);
    Update(0.3f);
    EXPECT_NE(box->IsCaretVisible(), shown);
    Update(0.51f);
    EXPECT_EQ(box->IsCaretVisible(), shown);
    box->LoseFocus();
    EXPECT_FALSE(box->IsCaretVisible());
}

TEST_F(EditBoxTest, CharacterAtDistanceLandsOnWholeCharacters)
{
    CEditBox* box = OpenBox("font='font_text_2'");
    const std::string text = "a" + kE2 + kE3 + kE4 + "b" + kE2;
    box->SetText(text);
    int last = -1;
    // Sweeps the distance one unit at a time, so that each glyph's edges are crossed; the index
    // may stay or grow, but must not fall back or land inside a character.
    for (int distance = 0; distance <= 200; ++distance) {
        const int index = box->GetCharIndexByDist(0, distance);
        EXPECT_TRUE(index == -1 || IsBoundary(text, index)) << distance << " gave " << index;
        EXPECT_GE(index, last) << distance;
        last = index;
    }
    // The text has 1 + 2 + 3 + 4 + 1 + 2 = 13 bytes and its last character starts at 13 - 2 = 11.
    EXPECT_EQ(last, static_cast<int>(text.size() - kE2.size())); // far away: the last character
    EXPECT_EQ(box->GetCharIndexByDist(0, 0), -1);
    // The result is still an index into the whole text, not one relative to the start passed in.
    EXPECT_EQ(box->GetCharIndexByDist(1, 200), last); // from a later start
    box->SetText("");
    EXPECT_EQ(box->GetCharIndexByDist(0, 50), -1);
}

TEST_F(EditBoxTest, SelectionsRunOverWholeCharacters)
{
    CEditBox* box = OpenBox("font='font_text_2'");
    const std::string text = kE3 + kE3 + kE3 + kE3;
    box->SetText(text);
    // The x values are screen coordinates: the box begins at 100, so the selection starts 20 units
    // in and is dragged to 60 units in.
    EXPECT_TRUE(box->BeginSelection(100 + 20, 110));
    EXPECT_TRUE(box->IsFocused());
    EXPECT_TRUE(IsBoundary(text, box->GetCaretIndex()));
    box->DragSelection(100 + 60, 110);
    EXPECT_TRUE(IsBoundary(text, box->GetSelectionEnd()));
    EXPECT_GT(box->GetSelectionEnd(), box->GetSelectionStart());
    EXPECT_TRUE(box->IsSelectionVisible());
    box->EndSelection();
    box->SelectAll();
    EXPECT_EQ(box->GetSelectionStart(), 0);
    // The end of a full selection is the byte count, 4 * 3 = 12, one past the last character.
    EXPECT_EQ(box->GetSelectionEnd(), static_cast<int>(text.size()));
    // The selection starts 2 units inside the box's left edge at 100.
    EXPECT_FLOAT_EQ(box->GetSelectionRect().left, 102);
}

TEST(Utf8Steps, StepAndCutWithoutSplittingACharacter)
{
    const std::string text = "a" + kE2 + kE3 + kE4;
    // The characters start at bytes 0, 1, 3 and 6, and the text ends at 10. Stepping back from 0
    // stays at 0.
    EXPECT_EQ(Utf8Next(text, 0), 1);
    EXPECT_EQ(Utf8Next(text, 1), 3);
    EXPECT_EQ(Utf8Next(text, 3), 6);
    EXPECT_EQ(Utf8Next(text, 6), 10);
    EXPECT_EQ(Utf8Prev(text, 10), 6);
    EXPECT_EQ(Utf8Prev(text, 6), 3);
    EXPECT_EQ(Utf8Prev(text, 3), 1);
    EXPECT_EQ(Utf8Prev(text, 0), 0);
    EXPECT_EQ(Utf8HeadByUnits(text, 3), "a" + kE2 + kE3);
    EXPECT_EQ(Utf8HeadByUnits(text, 4), "a" + kE2 + kE3); // the last needs two units
    // The units add up to 1 + 1 + 1 + 2 = 5, so a limit of 5 keeps the whole text although it has
    // 10 bytes.
    EXPECT_EQ(Utf8HeadByUnits(text, 5), text);
    EXPECT_EQ(Utf8Next("\x80\x80", 0), 1); // a stray continuation byte is one character
}

class TextBoxTest : public GuiTest {
protected:
    CTextBox* OpenTextBox(const std::string& attributes)
    {
        LoadLayouts("<Form id='f'><TextBox id='t' font='font_text_2' margin='50,60,0,0' width='200' " + attributes +
                    "/></Form>");
        return dynamic_cast<CTextBox*>(Open("f")->FindChild("t"));
    }
    // The y of each drawn text, relative to the box's top.
    std::vector<float> DrawnLineTops(const CTextBox* box)
    {
        // One glyph per line: the tops of the glyphs.
        std::vector<float> tops;
        // Only one-character lines give one entry per line; a longer line would add one for each
        // glyph.
        for (const GuiRect& quad : RenderQuads())
            tops.push_back(quad.y - box->GetScreenRectangle().y);
        return tops;
    }
};

TEST_F(TextBoxTest, LinesStackFromTheBottomAndThoseAboveTheTopAreSkipped)
{
    CTextBox* box = OpenTextBox("RowBlank='5'");
    // The first box is opened only to learn the row step, from which the second gets a height of
    // exactly four rows.
    const int step = box->GetRowStep();
    ASSERT_GT(step, 5);
    LoadLayouts("<Form id='g'><TextBox id='t' font='font_text_2' margin='50,60,0,0' width='200' height='" +
                std::to_string(step * 4) + "'/></Form>");
    // The first form has to go, or its box would be rendered along with the new one.
    m_gui->RemoveAllChildren();
    box = dynamic_cast<CTextBox*>(Open("g")->FindChild("t"));
    for (const char* line : {"1", "2", "3", "4"})
        box->AddLine(line);
    Update(0.016f);
    const std::vector<float> four = DrawnLineTops(box);
    ASSERT_EQ(four.size(), 4u);
    box->AddLine("5");
    const std::vector<float> five = DrawnLineTops(box);
    ASSERT_EQ(five.size(), 4u); // the first line would start above the box
    // Equal tops show that the remaining lines moved up one row each and the new line took the
    // bottom place.
    EXPECT_EQ(five, four);
}

TEST_F(TextBoxTest, KeepsAtMostItsRowsAndShowsMarkupAsText)
{
    CTextBox* box = OpenTextBox("height='100' MaxRows='2'");
    box->AddLine("one");
    box->AddLine("two");
    box->AddLine("[#FF0000#three]");
    // The third line pushes out the oldest, "one".
    EXPECT_EQ(box->GetLines(), (std::deque<std::string>{"two", "[#FF0000#three]"}));
    // One quad per character, 3 + 15 = 18, shows that the colour tag is drawn and not interpreted.
    EXPECT_EQ(RenderQuads().size(), std::string("two[#FF0000#three]").size());
}

TEST_F(TextBoxTest, NeverTakesATouch)
{
    CTextBox* box = OpenTextBox("height='100'");
    // The points lie inside the box, which starts at 50, 60. Even a drag of 20 units leaves its
    // offset at 0.
    EXPECT_EQ(Touch(TOUCH_BEGAN, 60, 70), GUI_EVENT_NOT_TAKEN);
    EXPECT_EQ(Touch(TOUCH_MOVED, 60, 90), GUI_EVENT_NOT_TAKEN);
    EXPECT_EQ(Touch(TOUCH_ENDED, 60, 90), GUI_EVENT_NOT_TAKEN);
    EXPECT_EQ(box->GetOffset(), 0);
}

TEST_F(GuiTest, ALabelShowsALiteralStringWithItsMarkup)
{
    LoadLayouts("<Form id='f'><Label id='l' font='font_text_2' string='[#FF0000#red]'/></Form>");
    auto* label = dynamic_cast<CLabel*>(Open("f")->FindChild("l"));
    ASSERT_NE(label, nullptr);
    // All 13 characters are drawn, tag included.
    EXPECT_EQ(RenderQuads().size(), std::string("[#FF0000#red]").size());
}

} // namespace
