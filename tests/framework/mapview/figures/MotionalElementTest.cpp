// The forms' soldier elements: built once from their ids at the first update, nothing but a log
// line for ids the settings do not know.
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/figures/MotionalArmy.h"
#include "framework/mapview/figures/MotionalSoldier.h"
#include "gui/layout/GuiCreatorBase.h"
#include "gui/elements/GuiManager.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The GUI manager is a singleton, made in SetUp and destroyed in TearDown. TearDown runs before
// the members go, so the factory the manager was given still exists while the manager is taken
// down.
class MotionalElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.Load());
        // The factory has to know the elements before AddElement can make one from a layout node.
        RegisterMotionalElements(m_factory);
        CGuiSettings settings;
        settings.factory = &m_factory;
        settings.tablet = true;
        ASSERT_TRUE(CGuiManager::Instance()->Init(settings));
    }
    void TearDown() override { CGuiManager::DestroyInstance(); }

    // The element of the layout node made as a layout makes it, with the sample settings,
    // updated twice.
    template <class Element> Element* Made(const char* node)
    {
        CXmlDocument document;
        EXPECT_TRUE(document.Parse(XmlText(node)));
        auto* element = dynamic_cast<Element*>(m_factory.AddElement(document.FirstChild(), CGuiManager::Instance()));
        // An ASSERT can only be used in a function returning void, so this records the failure and
        // the check below returns null. The cast also gives null when the node made an element of
        // another type.
        EXPECT_NE(element, nullptr) << node;
        if (!element)
            return nullptr;
        CMotionalSources sources;
        sources.settings = &m_battle.context.GetSettings();
        sources.resources = &m_resources;
        // The sources must be in place before the first update, because that is when the element
        // looks up its ids.
        element->SetSources(sources);
        element->OnUpdate(1.0f / 60);
        // The second update would show a build or a log line that is repeated each time.
        element->OnUpdate(1.0f / 60);
        return element;
    }

    SampleBattle m_battle;
    RecordingGraphics m_device;
    CCommonRes m_resources;
    CGuiCreatorBase m_factory;
};

TEST_F(MotionalElements, BuildFromKnownIdsAndLogUnknownOnesOnce)
{
    struct Case {
        const char* node = nullptr;
        bool built = false;
        const char* logged = nullptr;
    };
    // An element without a soldier id is simply empty and logs nothing, while an id that is given
    // but unknown is reported. A missing country id does not stop the build.
    const Case cases[] = {
        {R"(<MotionalSoldier soldierid="1" countryid="2"/>)", true, nullptr},
        {R"(<MotionalSoldier soldierid="13"/>)", true, nullptr},
        {R"(<MotionalSoldier/>)", false, nullptr},
        {R"(<MotionalSoldier soldierid="999"/>)", false, "unknown soldier id 999"},
        {R"(<MotionalSoldier soldierid="1" countryid="77"/>)", false, "unknown country id 77"},
    };
    for (const Case& c : cases) {
        // The capture has to start before Made, whose updates write the lines.
        LogCapture log;
        CMotionalSoldier* element = Made<CMotionalSoldier>(c.node);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->IsBuilt(), c.built) << c.node;
        EXPECT_EQ(element->GetSoldier() != nullptr, c.built) << c.node;
        if (c.logged) {
            EXPECT_TRUE(log.Reported(c.logged)) << c.node;
            EXPECT_EQ(log.Lines().size(), 1u) << c.node << ": once, not every update";
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.node;
        }
        // Drawn in every case, built or not: an element without a soldier has to get through Draw
        // as well.
        element->Draw();
    }
}

TEST_F(MotionalElements, AnArmyElementShowsItsKindsFullFormationStanding)
{
    CMotionalArmy* army = Made<CMotionalArmy>(R"(<MotionalArmy soldierid="1" countryid="1"/>)");
    ASSERT_NE(army, nullptr);
    ASSERT_NE(army->GetFormation(), nullptr);
    const ArmySetting* setting = m_battle.context.GetSettings().GetArmySetting(1);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(army->GetFormation()->GetFigureCount(), m_battle.context.GetSettings().GetArmyArrayDef(*setting)->maxUnit);
    // Drops what was recorded so far, so that the runs counted below can only come from this army.
    m_device.Forget();
    army->Draw();
    m_device.Flush();
    EXPECT_FALSE(m_device.Runs().empty()) << "its soldiers draw";

    LogCapture log;
    CMotionalArmy* unknown = Made<CMotionalArmy>(R"(<MotionalArmy soldierid="4242"/>)");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetFormation(), nullptr);
    EXPECT_TRUE(log.Reported("unknown soldier id 4242"));
}

} // namespace
