/*
 * Checks that a tactical map is built from its definition on the first update and drawn about the
 * middle of its element. A test sets the definition and the labels, runs one update, and then
 * reads the quads or the log. Setting a definition draws nothing by itself, so the update must
 * come before any look at the result. Pieces that cannot be loaded are logged and left out, and
 * the map still counts as built.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/TacticalMap.h"

namespace {

class TacticalMapTest : public GuiTest {
protected:
    CTacticalMap* OpenMap()
    {
        LoadLayouts("<Form id='f'><TacticalMap id='m' font='font_text_2' margin='100,100,0,0' width='200' "
                    "height='100'/></Form>");
        return dynamic_cast<CTacticalMap*>(Open("f")->FindChild("m"));
    }
};

TEST_F(TacticalMapTest, DrawsItsBackgroundAndLabelsAboutItsCentre)
{
    CTacticalMap* map = OpenMap();
    CTacticalMapDef definition;
    definition.texture = "image/ui.png"; // 256 x 128
    definition.centreX = 128;
    definition.centreY = 64;
    definition.scaleX = 0.5f;
    definition.scaleY = 0.5f;
    map->SetDefinition(definition, 7);
    // Brackets and colour codes are not interpreted: each of the 13 characters gets its own quad,
    // which with the background makes 14.
    map->AddLabel("[#FF0000#Bob]", 0, 30);
    EXPECT_TRUE(RenderQuads().empty()) << "nothing before its first update builds it";
    Update(0.016f);
    ASSERT_TRUE(map->IsBuilt());
    EXPECT_TRUE(map->HasBackground());
    const std::vector<GuiRect> quads = RenderQuads();
    ASSERT_EQ(quads.size(), 1 + std::string("[#FF0000#Bob]").size()) << "the label is shown as given";
    // The definition's centre point lands on the element's centre (200, 150).
    EXPECT_FLOAT_EQ(quads[0].x, 200 - 128);
    // The background is the first quad, so the labels lie over it. The definition's centre is
    // subtracted as it stands, 150 - 64 = 86, while the picture's size is scaled: 256 * 0.5 = 128
    // wide.
    EXPECT_FLOAT_EQ(quads[0].y, 150 - 64);
    EXPECT_FLOAT_EQ(quads[0].w, 128);
}

TEST_F(TacticalMapTest, AMissingLibraryOrPictureIsLoggedAndLeftOut)
{
    CTacticalMap* map = OpenMap();
    map->SetDefinition({"image/nothing.png", 0, 0, 1, 1, "", 0, 0}, 3);
    Update(0.016f);
    // Built means that the attempt was made, not that its pieces were found. That is what keeps
    // the next update from trying, and logging, again.
    EXPECT_TRUE(map->IsBuilt());
    EXPECT_FALSE(map->HasMapElement());
    EXPECT_FALSE(map->HasBackground());
    EXPECT_TRUE(m_log.Reported("the library \"tacticalmap\" is missing"));
    EXPECT_TRUE(m_log.Reported("no background picture \"image/nothing.png\""));
    EXPECT_TRUE(RenderQuads().empty());
    // The number of lines is taken after the first update, so that a repeated report in the second
    // one would show as a difference.
    const size_t logged = m_log.Lines().size();
    Update(0.016f); // built once: not tried again every frame
    EXPECT_EQ(m_log.Lines().size(), logged);
}

} // namespace
