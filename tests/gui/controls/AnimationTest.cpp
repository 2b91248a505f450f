/*
 * Opens animation controls from small layouts and checks how they read their attributes, run
 * through their cycles and draw. The fixture first copies a real marker library into the test's
 * directory, and each test then builds its control through OpenAnimation. Time passes only through
 * Update, so the number of cycles follows from the steps a test takes. Results are read from the
 * control itself, from the notifications gathered in m_receiver, from the log and from the
 * rendered quads.
 */
#include "tests/gui/GuiTestBundle.h"

#include "element/rkElement.h"
#include "gui/controls/Animation.h"

#include <fstream>
#include <iterator>

namespace {

// The marker library of the game's bundle: "choose_yellow" (16 frames at 16 per second, one
// second a cycle), "anim_move" and others.
class AnimationTest : public GuiTest {
protected:
    // The library has to be in the directory before a layout names it. The files are read in
    // binary mode, since a translation of line ends would damage the .bin and .png data.
    AnimationTest()
    {
        for (const char* file : {"anim_status.bin", "anim_status.png", "anim_status.xml"}) {
            std::ifstream input(std::string(HEXMARCH_TEST_BUNDLE) + "/" + file, std::ios::binary);
            m_dir.Write(file, std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()));
        }
    }
    // Forms opened earlier are removed first, so that a test can call this repeatedly and find
    // just one form. A pointer from an earlier call must not be used afterwards. The attributes
    // are pasted into the XML as they are, so their values need their own quotes.
    CAnimation* OpenAnimation(const std::string& attributes)
    {
        LoadLayouts("<Form id='f'><Animation id='a' width='100' height='60' " + attributes + "/></Form>");
        m_gui->RemoveAllChildren();
        return dynamic_cast<CAnimation*>(Open("f")->FindChild("a"));
    }
};

// Index 5 is past a list of three names and falls back to 0. In the second row the empty pieces
// are dropped before the index is applied, so 1 means "choose_red". An empty list gives no names
// and therefore no instance.
TEST_F(AnimationTest, NamesAreSplitWithoutEmptyPiecesAndAnIndexPastThemPicksTheFirst)
{
    struct Case {
        const char* animvec = nullptr;
        int animidx = 0;
        std::vector<std::string> names;
        int index = 0;
    };
    const Case cases[] = {
        {"choose_yellow,choose_red,anim_move", 5, {"choose_yellow", "choose_red", "anim_move"}, 0},
        {"choose_yellow,,choose_red,", 1, {"choose_yellow", "choose_red"}, 1},
        {"", 0, {}, 0},
    };
    for (const Case& c : cases) {
        CAnimation* animation = OpenAnimation(std::string("res='anim_status' animvec='") + c.animvec +
                                              "' animidx='" + std::to_string(c.animidx) + "'");
        EXPECT_EQ(animation->GetNames(), c.names) << c.animvec;
        EXPECT_EQ(animation->GetAnimIndex(), c.index) << c.animvec;
        EXPECT_EQ(animation->GetInstance() != nullptr, !c.names.empty()) << c.animvec;
    }
}

TEST_F(AnimationTest, ALongListKeepsItsFirstThirtyTwoNamesWhateverItsLength)
{
    // The 40 names with their commas make 1270 characters, so a text buffer of modest fixed size
    // would cut the list before the limit on names does. Numbering starts at 0, so the last name
    // kept ends in 31.
    std::string names;
    for (int i = 0; i < 40; ++i)
        names += "a_rather_long_animation_name_" + std::to_string(i) + ",";
    CAnimation* animation = OpenAnimation("res='anim_status'");
    animation->SetAnimList(names.c_str());
    ASSERT_EQ(animation->GetNames().size(), 32u);
    EXPECT_EQ(animation->GetNames().back(), "a_rather_long_animation_name_31");
}

TEST_F(AnimationTest, CycleEndsAreRaisedAndHideTheAnimationOnRequest)
{
    struct Case {
        const char* attributes = nullptr;
        int ends = 0; // over 2.5 seconds
        bool visible = false;
    };
    const Case cases[] = {
        {"play='true'", 1, true},
        {"play='true' hideatend='true'", 1, false},
        {"play='true' loop='true'", 2, true},
        {"play='true' loop='true' hideatend='true'", 1, false}, // hidden after its first cycle
        {"", 0, true},                                           // never started
    };
    for (const Case& c : cases) {
        // The receiver gathers events over the whole test, so it is emptied before each case to
        // keep the counts apart.
        m_receiver.events.clear();
        CAnimation* animation =
            OpenAnimation(std::string("res='anim_status' animvec='choose_yellow' ") + c.attributes);
        // A cycle lasts one second, so 2.5 seconds hold two complete cycles when looping. Without
        // a loop the animation ends once, at the first second.
        for (int i = 0; i < 25; ++i)
            Update(0.1f);
        EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_ANIMATION_END), c.ends) << c.attributes;
        EXPECT_EQ(animation->IsVisible(), c.visible) << c.attributes;
    }
}

TEST_F(AnimationTest, ScaleAndMirrorsCombine)
{
    CAnimation* animation = OpenAnimation("res='anim_status' animvec='choose_yellow' mirrorhor='true'");
    EXPECT_FLOAT_EQ(animation->GetScaleX(), -1);
    // The mirror is a sign on top of the scale: setting the scale to 2 keeps it and gives -2
    // across, while the height becomes 2.
    animation->SetAnimScale(2);
    EXPECT_FLOAT_EQ(animation->GetScaleX(), -2);
    EXPECT_FLOAT_EQ(animation->GetScaleY(), 2);
    // A scale this close to 1 is taken as exactly 1. The comparison allows a far smaller
    // difference than 0.00005, so an unrounded value would fail.
    animation = OpenAnimation("res='anim_status' animvec='choose_yellow' scale='1.00005'");
    EXPECT_FLOAT_EQ(animation->GetScaleX(), 1);
    // The layout gives the rotation in degrees and the control reports radians, so 90 becomes half
    // of pi.
    animation = OpenAnimation("res='anim_status' animvec='choose_yellow' scale='-1.5' rotate='90'");
    EXPECT_FLOAT_EQ(animation->GetScaleX(), -1.5f); // a negative scale mirrors
    EXPECT_NEAR(animation->GetRotation(), 1.5707963, 1e-6);
}

TEST_F(AnimationTest, AMissingResourceOrNameIsLoggedAndDrawsNothing)
{
    CAnimation* animation = OpenAnimation("res='no_such_library' animvec='choose_yellow' play='true'");
    EXPECT_EQ(animation->GetInstance(), nullptr);
    EXPECT_TRUE(m_log.Reported("element resource \"no_such_library\" is missing"));
    EXPECT_TRUE(RenderQuads().empty());
    animation = OpenAnimation("res='anim_status' animvec='no_such_name'");
    EXPECT_EQ(animation->GetInstance(), nullptr);
    EXPECT_TRUE(m_log.Reported("has no element \"no_such_name\""));
    // Without an instance, playing and updating must simply do nothing. There is no value to check
    // here; the test passes by getting through both calls.
    animation->Play();
    Update(1);
}

TEST_F(AnimationTest, DrawsAboutItsCentre)
{
    CAnimation* animation = OpenAnimation("res='anim_status' animvec='choose_yellow' margin='100,200,0,0'");
    const std::vector<GuiRect> quads = RenderQuads();
    // The first quad is read below, so an empty result has to end the test here.
    ASSERT_FALSE(quads.empty());
    // The ring is 40 x 24 about its reference point, drawn at the centre (150, 230).
    EXPECT_NEAR(quads[0].x + quads[0].w / 2, 150, 1);
    EXPECT_NEAR(quads[0].y + quads[0].h / 2, 230, 1);
    // Alpha sits in the top byte of the colour, and 0.5 * 255 = 127.5 is cut to 127.
    animation->SetAlpha(0.5f);
    EXPECT_EQ(animation->GetColor() >> 24, 127u);
}

} // namespace
