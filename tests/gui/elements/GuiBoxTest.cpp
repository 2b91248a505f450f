/*
 * Fills one CGuiBox with texts, pictures and tap regions, then checks the stored items, the quads
 * they render and the callbacks that taps reach. Items are addressed by the index their Add call
 * returned, and texts, pictures and buttons share one numbering. Drawing and tapping are compared
 * under the same position and scale.
 */
#include "tests/gui/GuiTestBundle.h"

#include "core/graphics/rkSprite.h"
#include "core/text/rkText.h"
#include "gui/elements/GuiBox.h"

namespace {

// The box is handed to the form's tree and is not deleted here. Setup runs in the constructor, so
// it relies on GuiTest being usable once its own constructor is done.
class GuiBoxTest : public GuiTest {
protected:
    GuiBoxTest()
    {
        LoadLayouts("<Form id='f'/>");
        m_form = Open("f");
        m_box = new CGuiBox;
        m_form->AddChild(m_box, true);
    }
    CElement* m_form = nullptr;
    CGuiBox* m_box = nullptr;
};

TEST_F(GuiBoxTest, TextsAnchorByTheirAlignmentAndCentreVertically)
{
    struct Case {
        int align = 0;
        // The anchor point and not the left edge of the text: in a 200 wide rectangle it is 0, 200
        // or 100.
        float x = 0;
        int flags = 0;
    };
    const Case cases[] = {{1, 0, kTextAlignLeft}, {2, 200, kTextAlignRight}, {5, 100, kTextAlignCenter}, {0, 0, 0}};
    for (const Case& c : cases) {
        const int index = m_box->AddText("font_text_2", "txt_hello", {0, 0, 200, 40}, c.align, true);
        const GuiBoxItem& item = m_box->GetItem(index);
        EXPECT_FLOAT_EQ(item.rect.x, c.x) << c.align;
        EXPECT_EQ(item.flags, c.flags) << c.align;
        EXPECT_FLOAT_EQ(item.rect.y, (40 - item.text->GetHeight()) / 2) << c.align;
    }
    EXPECT_EQ(RenderQuads().size(), 4u * 5); // "Hello" four times
}

TEST_F(GuiBoxTest, TapsHitRegionsByTheSameRuleAsDrawing)
{
    m_box->SetPosition(100, 50);
    m_box->SetTag(7);
    std::vector<std::pair<int, int>> calls;
    int userData = 0;
    auto record = [&](void* data, int tag, int item) {
        EXPECT_EQ(data, &userData);
        calls.emplace_back(tag, item);
    };
    m_box->AddButton({10, 10, 100, 50}, &userData, record, true);
    const int later = m_box->AddButton({40, 10, 100, 50}, &userData, record, true);
    // At half scale this covers 100..250 x 50..200, so the miss expected at 104,60 proves that it
    // is skipped.
    m_box->AddButton({0, 0, 300, 300}, &userData, record, false); // not clickable: never offered
    m_box->AddImage("panel.png", {10, 10, 100, 50}, GUI_DRAW_STRETCH);
    m_box->SetScale(0.5f);
    m_gui->UpdateTransform(0, 0, true);

    // At half scale the first region covers 105..155 x 55..80, the later one 120..170.
    struct Case {
        float x = 0, y = 0;
        int item = 0; // -1: no hit
    };
    // Left and top edges belong to a region, right and bottom edges do not: 105 hits and 170
    // misses. Where the two overlap, from 120 to 155, the later one wins.
    const Case cases[] = {{104, 60, -1}, {105, 60, 0}, {119, 60, 0}, {120, 60, later}, {169, 60, later},
                          {170, 60, -1}, {130, 54, -1}, {130, 79.9f, later}, {130, 80, -1}};
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(m_box->ClickAt(c.x, c.y), c.item >= 0) << c.x << "," << c.y;
        if (c.item >= 0) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], std::make_pair(7, c.item));
        }
    }
    // The picture over the first region's rectangle is drawn exactly where it is tapped.
    const std::vector<GuiRect> quads = RenderQuads();
    ASSERT_FALSE(quads.empty());
    EXPECT_FLOAT_EQ(quads.front().x, 105);
    EXPECT_FLOAT_EQ(quads.front().y, 55);
    EXPECT_FLOAT_EQ(quads.front().w, 50);
}

TEST_F(GuiBoxTest, ABoxAtTheOriginDrawsAndAnUnsizedPictureCentres)
{
    m_box->SetWidth(200);
    // An x of -1 asks for centring and a zero size takes the picture's own, which gives (200 - 48)
    // / 2 = 76.
    m_box->AddImage("panel.png", {-1, 0, 0, 0}, GUI_DRAW_PLAIN); // 48 x 48
    const std::vector<GuiRect> quads = RenderQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x, (200 - 48) / 2.0f);
    EXPECT_FLOAT_EQ(quads[0].w, 48);
}

TEST_F(GuiBoxTest, ColoursReachTheItemsNotTheBox)
{
    const int text = m_box->AddText("font_text_2", "Name", {0, 0, 100, 20}, 1, false);
    const int image = m_box->AddImage("panel.png", {0, 0, 10, 10}, GUI_DRAW_STRETCH);
    // The box holds items 0 and 1, so -1 and 2 are out of range and must be ignored.
    m_box->SetItemColor(-1, 0xFF0000FFu);
    m_box->SetItemColor(2, 0xFF0000FFu);
    m_box->SetItemColor(text, 0xFF00FF00u);
    EXPECT_EQ(m_box->GetItem(text).text->GetColor(), 0xFF00FF00u);
    m_box->SetColor(0xFF112233u);
    // The box itself stays white, since the colour is passed on to its items.
    EXPECT_EQ(m_box->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(m_box->GetItem(image).sprite->GetVertices()[0].color, 0xFF112233u);
    m_box->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(m_box->GetAlpha(), 0.5f);
    m_box->Clear();
    EXPECT_EQ(m_box->GetItemCount(), 0);
    EXPECT_FALSE(m_box->ClickAt(0, 0));
}

TEST_F(GuiBoxTest, AGivenTextIsShownWithItsMarkup)
{
    m_box->AddText("font_text_2", "[#FF0000#Bob]", {0, 0, 400, 20}, 1, false);
    // Each of the 13 characters gives a quad. Reading the markup would leave just the three of
    // "Bob".
    EXPECT_EQ(RenderQuads().size(), std::string("[#FF0000#Bob]").size());
}

} // namespace
