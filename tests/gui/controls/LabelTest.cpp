/*
 * Opens one label from a layout string and checks what it shows, where its text is anchored, how
 * large it becomes and which colour reaches the engine text. Layout attributes set the starting
 * state. Later changes go through setters, and a changed text needs another LayOut() before the
 * layout count moves.
 */
#include "tests/gui/GuiTestBundle.h"

#include "core/text/rkSysFontText.h"
#include "core/text/rkText.h"
#include "gui/controls/Label.h"

namespace {

class LabelTest : public GuiTest {
protected:
    CLabel* OpenLabel(const std::string& attributes)
    {
        LoadLayouts("<Form id='f'><Label id='l' " + attributes + "/></Form>");
        return dynamic_cast<CLabel*>(Open("f")->FindChild("l"));
    }
};

TEST_F(LabelTest, TextKeysAreLookedUpAndLiteralStringsWin)
{
    struct Case {
        const char* attributes = nullptr;
        const char* shown = nullptr;
    };
    // A literal string wins over a key, and a key without an entry is shown as it stands.
    const Case cases[] = {
        {"text='txt_hello'", "Hello"},
        {"text='txt_hello' string='As is'", "As is"},
        {"text='txt_unknown'", "txt_unknown"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CLabel* label = OpenLabel(c.attributes);
        EXPECT_EQ(label->GetText(), c.shown) << c.attributes;
        m_gui->RemoveAllChildren();
    }
}

TEST_F(LabelTest, TheTextIsAnchoredByItsAlignment)
{
    struct Case {
        const char* align = nullptr;
        float x = 0, y = 0;
        int flags = 0;
    };
    // A 300 x 100 label at the origin.
    const Case cases[] = {
        {"htextalign='right' vtextalign='top'", 300, 0, kTextAlignRight | kTextAlignTop},
        {"htextalign='left' vtextalign='bottom'", 0, 100, kTextAlignLeft | kTextAlignBottom},
        {"", 150, 50, kTextAlignCenter | kTextAlignMiddle},
        {"htextalign='sideways'", 150, 50, kTextAlignCenter | kTextAlignMiddle},
    };
    for (const Case& c : cases) {
        CLabel* label = OpenLabel(std::string("string='Text' width='300' height='100' ") + c.align);
        EXPECT_FLOAT_EQ(label->GetTextX(), c.x) << c.align;
        EXPECT_FLOAT_EQ(label->GetTextY(), c.y) << c.align;
        EXPECT_EQ(label->GetTextFlags(), c.flags) << c.align;
        m_gui->RemoveAllChildren();
    }
}

TEST_F(LabelTest, AnAdaptiveLabelTakesTheWidthOfItsFirstLineUnlessItWraps)
{
    CLabel* label = OpenLabel("string='Wide first line&#10;x' adaptive='true'");
    const rkText* text = label->GetEngineText();
    EXPECT_FLOAT_EQ(label->GetArrangedSize().w, text->GetLineWidth(0, false));
    EXPECT_FLOAT_EQ(label->GetArrangedSize().h, text->GetHeight());
    EXPECT_EQ(text->GetLineCount(), 2);

    CLabel* narrow = OpenLabel("string='one two three four' breakwords='true' width='60'");
    EXPECT_GT(narrow->GetEngineText()->GetLineCount(), 1);
    CLabel* zero = OpenLabel("string='one two three four' breakwords='true' width='0'");
    EXPECT_EQ(zero->GetEngineText()->GetLineCount(), 1); // nothing to wrap to
}

TEST_F(LabelTest, ASettledLabelIsNotLaidOutAgainUntilItsTextChanges)
{
    CLabel* label = OpenLabel("string='Same' width='200' height='30'");
    // Opening the label already lays it out, so the count is compared with this starting value,
    // not with zero. Idle frames must not raise it, and one text change raises it by one.
    const int layouts = label->GetLayoutCount();
    for (int frame = 0; frame < 5; ++frame)
        LayOut();
    EXPECT_EQ(label->GetLayoutCount(), layouts);
    label->SetString("Other");
    LayOut();
    EXPECT_EQ(label->GetLayoutCount(), layouts + 1);
}

TEST_F(LabelTest, AlphaAndColourReachTheText)
{
    CLabel* label = OpenLabel("string='x' color='10,20,30,255'");
    label->SetAlpha(0.5f);
    // Packed with red lowest, 10, 20, 30 become 0x0A, 0x14, 0x1E. Alpha is 255 * 0.5 = 127.5, cut
    // to 127, or 0x7F.
    EXPECT_EQ(label->GetEngineText()->GetColor(), 0x7F1E140Au);
    label->SetTextColor(0xFF0000FFu);
    // The new colour brings its own alpha: the text is opaque again although the label was set to
    // half.
    EXPECT_EQ(label->GetEngineText()->GetColor(), 0xFF0000FFu);
}

} // namespace
