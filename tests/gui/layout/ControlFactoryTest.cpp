/*
 * Exercises the name-to-creator registry and the factory built on it. The first tests drive the
 * hash and a bare CCreatorMgr directly, filling it past its capacity and stacking two entries
 * under one name. The last goes the whole way: layout text is loaded, a form is opened by id, and
 * the class names of the elements show which creator each tag reached. The tag list is shared by
 * the hash test and the growth test, whose last row must equal its length.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/layout/CreatorMgr.h"
#include "gui/layout/Template.h"

#include <set>

namespace {

const char* const kToolkitTags[] = {"Animation", "Button", "Image", "Label", "GroupBox", "Form", "Repeater",
                                    "ScrollViewer", "PlaceHolder", "Template", "ProgressBar", "Slider", "Group",
                                    "HGroup", "VGroup", "SectorImage", "SlideList", "TextBox", "EditBox",
                                    "CheckButton", "TmpWindow", "MotionalSoldier", "MotionalArmy", "TacticalMap",
                                    "BlurryBox", "TmpForm"};

TEST(CreatorMgrTest, NamesHashByTheirBytes)
{
    // With byte values 97, 98 and 99 this is (97 * 131 + 98) * 131 + 99 = 1677554, so the order of
    // the letters counts.
    EXPECT_EQ(CreatorNameHash("abc"), 1677554);
    EXPECT_EQ(CreatorNameHash(""), 0);
    std::set<int32_t> hashes;
    for (const char* tag : kToolkitTags)
        hashes.insert(CreatorNameHash(tag));
    EXPECT_EQ(hashes.size(), std::size(kToolkitTags));
    EXPECT_GE(CreatorNameHash(std::string(64, '\x7f')), 0); // the top bit is cleared
}

TEST(CreatorMgrTest, TheTableGrowsWhenFullAndFindsEveryName)
{
    CCreatorMgr<CElement> registry;
    CCreator<CElement, CElement> creator;
    // Each row is a running total and the bucket count expected then. Growth comes when the
    // entries reach the bucket count, to twice plus one: the third entry turns 3 buckets into 7,
    // the seventh turns 7 into 15.
    const std::pair<int, int> growth[] = {{2, 3}, {3, 7}, {6, 7}, {7, 15}, {15, 31}, {26, 31}};
    int registered = 0;
    for (const auto& [count, buckets] : growth) {
        while (registered < count)
            registry.Register(kToolkitTags[registered++], &creator);
        EXPECT_EQ(registry.GetBucketCount(), buckets) << count;
    }
    for (const char* tag : kToolkitTags)
        EXPECT_EQ(registry.Find(tag), &creator) << tag;
    EXPECT_EQ(registry.Find("label"), nullptr); // case matters
    EXPECT_EQ(registry.Create("nothing"), nullptr);
}

TEST(CreatorMgrTest, TheNewerOfTwoEntriesIsFoundFirstAndUnregisteredFirst)
{
    CCreatorMgr<CElement> registry;
    CCreator<CElement, CElement> older;
    CCreator<CElement, CElement> newer;
    registry.Register("Label", &older);
    EXPECT_EQ(registry.Register("Label", &newer), 2);
    EXPECT_EQ(registry.Find("Label"), &newer);
    // The result is the number of entries left, so 0 follows both the last removal and a call that
    // finds nothing.
    EXPECT_EQ(registry.Unregister("Label"), 1);
    EXPECT_EQ(registry.Find("Label"), &older);
    EXPECT_EQ(registry.Unregister("Label"), 0);
    EXPECT_EQ(registry.Unregister("Label"), 0);
    EXPECT_EQ(registry.Find("Label"), nullptr);
}

using ControlFactoryTest = GuiTest;

TEST_F(ControlFactoryTest, ElementsAreMadeByTagAndLinkedBeforeTheyReadTheirNode)
{
    LoadLayouts("<Form id='f'><Label id='l'/><Image id='i'/><HGroup id='h'/></Form>");
    CElement* form = Open("f");
    EXPECT_EQ(form->GetClassName(), "Form");
    EXPECT_EQ(form->GetParent(), m_gui);
    EXPECT_EQ(form->FindChild("l")->GetClassName(), "Label");
    EXPECT_EQ(form->FindChild("i")->GetClassName(), "Image");
    EXPECT_EQ(form->FindChild("h")->GetClassName(), "HGroup");

    CGuiCreatorBase bare;
    EXPECT_TRUE(bare.IsRegistered("Button"));
    EXPECT_FALSE(bare.IsRegistered("TmpForm"));
    EXPECT_TRUE(CControlFactory::Instance().IsRegistered("TmpForm"));
}

} // namespace
