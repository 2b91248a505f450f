/*
 * Checks how images take their size, scale, rotation and source rectangle, and how the tree
 * helpers change grey mode, colour and scale across elements. Most tests load a small layout, open
 * it and read the laid-out elements back; the rest build elements directly. The UI scale is shared
 * by the whole GUI manager, so the test that changes it must set it back for those that follow.
 */
#include "tests/gui/GuiTestBundle.h"

#include "core/graphics/rkSprite.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/elements/UITools.h"
#include "tests/support/image/ImageFiles.h"

#include <numbers>

namespace {

class ImageTest : public GuiTest {
protected:
    CImage* OpenImage(const std::string& attributes, const char* slot = "width='500' height='300'")
    {
        // The group gives the image a known slot, which the extending and stretching draw modes
        // fill.
        LoadLayouts(std::string("<Group id='g' ") + slot + "><Image id='i' " + attributes + "/></Group>");
        return dynamic_cast<CImage*>(Open("g")->FindChild("i"));
    }
};

TEST_F(ImageTest, ScaleAndRotationAttributes)
{
    struct Case {
        const char* attributes = nullptr;
        float scaleX = 0, scaleY = 0, rotation = 0;
    };
    // A scale other than 1 overrides both axis values, as 2 does in the first case. A scale of 1
    // lets them through, and an axis left out stays at 1. Rotation is given in degrees and kept in
    // radians.
    const Case cases[] = {
        {"scale='2' scalex='0.5' scaley='3'", 2, 2, 0},
        {"scale='1' scalex='0.5'", 0.5f, 1, 0},
        {"rotate='90'", 1, 1, std::numbers::pi_v<float> / 2},
    };
    for (const Case& c : cases) {
        const CImage* image = OpenImage(std::string("image='pic.png' ") + c.attributes);
        EXPECT_FLOAT_EQ(image->GetScaleX(), c.scaleX) << c.attributes;
        EXPECT_FLOAT_EQ(image->GetScaleY(), c.scaleY) << c.attributes;
        EXPECT_FLOAT_EQ(image->GetRotation(), c.rotation) << c.attributes;
        m_gui->RemoveAllChildren();
    }
}

TEST_F(ImageTest, TheDrawModeDecidesTheNaturalSize)
{
    struct Case {
        float uiScale = 0;
        const char* attributes = nullptr;
        float w = 0, h = 0;
    };
    // "pic.png" is 100 x 40 pixels; the slot offers 500 x 300.
    const Case cases[] = {
        {0.5f, "image='pic.png' width='10' height='10'", 200, 80},
        {1.0f, "image='pic.png'", 100, 40},
        {0.5f, "image='pic.png' drawmode='hextend'", 500, 80},
        {1.0f, "image='pic.png' drawmode='vextend'", 100, 300},
        {1.0f, "image='pic.png' drawmode='stretch'", 500, 300},
        {1.0f, "image='pic.png' drawmode='extend' halign='center'", 500, 300},
        {1.0f, "image='nothing.png'", 0, 0},
        {1.0f, "", 0, 0},
    };
    for (const Case& c : cases) {
        // The scale must be set before the layout is opened, as the natural size is divided by it:
        // 100 / 0.5 = 200 and 40 / 0.5 = 80. The width and height attributes of 10 do not change
        // that. An extended axis takes the slot's size instead, so 'hextend' gives 500 x 80.
        CGuiManager::SetUIScale(c.uiScale);
        const CImage* image = OpenImage(c.attributes);
        EXPECT_FLOAT_EQ(image->GetArrangedSize().w, c.w) << c.attributes;
        EXPECT_FLOAT_EQ(image->GetArrangedSize().h, c.h) << c.attributes;
        m_gui->RemoveAllChildren();
    }
    CGuiManager::SetUIScale(1);
    EXPECT_TRUE(m_log.Reported("image \"nothing.png\" is not in the catalogue"));
}

TEST_F(ImageTest, ARectangleOfATextureReachesItsEdgesWhenItsSizeIsZero)
{
    m_dir.Write("image/strip.png", EncodePng({256, 128, 6, 8, std::vector<int>(256 * 128 * 4, 90)}));
    auto* image = new CImage();
    m_gui->AddChild(image, false);
    // A width and height of 0 run to the texture's far edges: 256 - 10 = 246 and 128 - 20 = 108.
    EXPECT_TRUE(image->SetTextureRect("image/strip.png", 10, 20, 0, 0));
    EXPECT_FLOAT_EQ(image->GetSprite()->GetSourceWidth(), 246);
    EXPECT_FLOAT_EQ(image->GetSprite()->GetSourceHeight(), 108);
    EXPECT_FALSE(image->SetTextureRect("image/none.png", 0, 0, 0, 0));
    // A failed load drops the earlier sprite instead of leaving the old picture on show.
    EXPECT_EQ(image->GetSprite(), nullptr);
    EXPECT_FALSE(image->SetImage("nothing.png"));
    // A null name succeeds, unlike a name that is not in the catalogue.
    EXPECT_TRUE(image->SetImage(nullptr));
    EXPECT_TRUE(image->SetImage("pic.png"));
}

TEST_F(ImageTest, GreyModeGreysImagesAndHalvesLabelsThenRestoresThem)
{
    LoadLayouts("<Form id='f'><Image id='i' image='pic.png'/><Group id='g'>"
                "<Label id='l' string='x' color='200,100,50,255'/></Group></Form>");
    CElement* form = Open("f");
    auto* image = dynamic_cast<CImage*>(form->FindChild("i"));
    CElement* label = form->FindChild("l");
    SetGrayTree(form, true, true);
    EXPECT_TRUE(image->IsGray());
    EXPECT_FLOAT_EQ(label->GetBrightness(), 0.5f);
    // Colours are packed with red in the lowest byte. Halving 200, 100, 50 gives 100, 50, 25, or
    // 0x64, 0x32, 0x19, and alpha stays at 0xFF.
    EXPECT_EQ(label->GetColor(), 0xFF193264u);
    SetGrayTree(form, false, true);
    EXPECT_FALSE(image->IsGray());
    EXPECT_FLOAT_EQ(label->GetBrightness(), 1.0f);
    // The full colour comes back exactly, so greying must not overwrite the stored value with the
    // halved one.
    EXPECT_EQ(label->GetColor(), 0xFF3264C8u);
}

TEST_F(ImageTest, ScalingAboutAnAnchorMovesTheElementByItsSize)
{
    struct Case {
        int anchor = 0;
        float dx = 0, dy = 0;
    };
    // An element 100 x 50 scaled from 1.0 to 1.2.
    const Case cases[] = {{2, -20, 0}, {1, 0, -10}, {3, -20, -10}, {4, -10, -10}, {5, 0, -5}, {0, 0, 0}};
    for (const Case& c : cases) {
        CElement element;
        element.SetSize(100, 50);
        auto* child = new CElement();
        child->SetMargin({10, 20, 30, 40});
        element.AddChild(child, false);
        _set_scacle_tree(&element, c.anchor, 1.2f);
        EXPECT_FLOAT_EQ(element.GetX(), c.dx) << c.anchor;
        EXPECT_FLOAT_EQ(element.GetY(), c.dy) << c.anchor;
        EXPECT_FLOAT_EQ(element.GetScaleX(), 1.2f);
        EXPECT_FLOAT_EQ(child->GetScaleY(), 1.2f);
        // The left and top margins grow with the scale, 10 * 1.2 = 12 and 20 * 1.2 = 24, while the
        // right one keeps its 30.
        EXPECT_FLOAT_EQ(child->GetMargin().left, 12);
        EXPECT_FLOAT_EQ(child->GetMargin().top, 24);
        EXPECT_FLOAT_EQ(child->GetMargin().right, 30);
    }
}

TEST_F(ImageTest, ColourTreeReachesEveryDescendant)
{
    LoadLayouts("<Form id='f'><Group id='g'><Image id='i' image='pic.png'/><Label id='l' string='x'/></Group></Form>");
    CElement* form = Open("f");
    SetColorTree(form, 0xFF00FF00u, true);
    for (const char* id : {"g", "i", "l"})
        EXPECT_EQ(form->FindChild(id)->GetColor(), 0xFF00FF00u) << id;
    // With the last argument false only the group itself changes, so the image below it keeps the
    // earlier green.
    SetColorTree(form->FindChild("g"), 0xFF0000FFu, false);
    EXPECT_EQ(form->FindChild("i")->GetColor(), 0xFF00FF00u);
}

} // namespace
