// The pictures the battle's build pop-ups and the army's pop-up ask for by name: every army,
// card kind, building, fortification and battle item of the settings has its picture in the
// bundle's interface atlas, so no row of those pop-ups shows an empty place.
#include "framework/data/DataSystem.h"
#include "framework/scenes/battlepopups/SceneCardScreens.h"
#include "gui/layout/LayoutCheck.h"
#include "utility/RapidXml.h"
#include "tests/framework/scenes/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Building kinds whose rows show other pictures: the city itself, the wonder site (the wonder's
// own picture) and the field hospital (one picture per building style).
constexpr int kCityKind = 9;
constexpr int kWonderSiteKind = 4;
constexpr int kHospitalKind = 5;

std::set<std::string> AtlasPictures()
{
    std::ifstream list(HEXMARCH_BUNDLE_DIR "/image/ui.xml");
    return CLayoutCheck::ReadImageNames(std::string(std::istreambuf_iterator<char>(list), {}));
}

class BattlePicturesTest : public ScreenTest {
protected:
    // The names among the wanted ones that the atlas lacks.
    static std::vector<std::string> Missing(const std::set<std::string>& wanted)
    {
        const std::set<std::string> atlas = AtlasPictures();
        std::vector<std::string> missing;
        for (const std::string& name : wanted)
            if (!atlas.count(name))
                missing.push_back(name);
        return missing;
    }
    const CSettingsTables& Settings() const { return *CDataSystem::FromKernel(*m_kernel); }
};

TEST_F(BattlePicturesTest, EveryArmyHasItsPictureMarkAndCombatTypes)
{
    std::set<std::string> wanted;
    for (const auto& [id, army] : Settings().GetArmySettings()) {
        wanted.insert("unit_" + std::to_string(id) + ".png");
        wanted.insert("unit_icon_" + std::to_string(army->type) + std::to_string(army->quality) + ".png");
        if (army->attackMode > 0)
            wanted.insert("attack_type_" + std::to_string(army->attackMode) + ".png");
        wanted.insert("defense_type_" + std::to_string(army->defenseMode) + ".png");
    }
    ASSERT_GT(wanted.size(), 30u);
    EXPECT_EQ(Missing(wanted), std::vector<std::string>{});
}

TEST_F(BattlePicturesTest, EveryCardKindBuildingFortificationAndBattleItemHasItsPicture)
{
    std::set<std::string> wanted;
    for (const auto& [id, card] : Settings().GetCardSettings())
        wanted.insert("tactic_" + std::to_string(card->type) + ".png");
    for (const auto& [id, building] : Settings().GetBuildingSettings()) {
        if (building->type == kCityKind || building->type == kWonderSiteKind)
            continue;
        if (building->type == kHospitalKind) {
            for (int style : {1, 2})
                wanted.insert("building_" + std::to_string(kHospitalKind) + "_" + std::to_string(style) + ".png");
            continue;
        }
        wanted.insert("building_" + std::to_string(building->type) + ".png");
    }
    for (const auto& [id, fortification] : Settings().GetFortificationSettings())
        wanted.insert("fortification_" + std::to_string(id) + ".png");
    for (int item : CSceneUseItem::kItems)
        wanted.insert("Equipment_" + std::to_string(item) + ".png");
    ASSERT_GT(wanted.size(), 15u);
    EXPECT_EQ(Missing(wanted), std::vector<std::string>{});
}

// The start of a turn in a conquest or a two-player battle shows the battle's illustration under
// the victory conditions; without the file the panel stays blank.
TEST_F(BattlePicturesTest, EveryConquestAndTheTwoPlayerBattleHaveTheirTurnIllustration)
{
    std::vector<std::string> wanted{"image/illustrations/multiplayer.png"};
    for (const ConquerSetting* conquest : Settings().GetConquerList())
        wanted.push_back("image/illustrations/conquest_" + std::to_string(conquest->id) + ".png");
    ASSERT_GT(wanted.size(), 3u);
    for (const std::string& path : wanted)
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(HEXMARCH_BUNDLE_DIR) + "/" + path)) << path;
}

// The battle map's atlas: a general's portrait stands on its reference point (10, 32), on the
// general's board, and every land army's unit icon of its quality is there.
TEST_F(BattlePicturesTest, TheBattleAtlasHoldsThePortraitsOnTheirPointAndTheUnitIcons)
{
    // The atlas is drawn at double resolution: its points are halved.
    std::map<std::string, std::pair<float, float>> points;
    CXmlDocument atlas(HEXMARCH_BUNDLE_DIR "/battleres_hd.xml");
    const CXmlNode images = atlas.FirstChild("Images");
    for (CXmlNode image = atlas.FirstChild(images, "Image"); !image.IsNull(); image = atlas.NextElement(image))
        points[image.GetString("name", "")] = {image.GetFloat("refx", 0) / 2, image.GetFloat("refy", 0) / 2};
    int portraits = 0;
    for (const GeneralSetting* general : Settings().GetGeneralList()) {
        if (general->photo.empty())
            continue;
        const auto found = points.find(general->photo + ".png");
        ASSERT_NE(found, points.end()) << general->photo;
        EXPECT_EQ(found->second, std::make_pair(10.0f, 32.0f)) << general->photo;
        ++portraits;
    }
    EXPECT_GT(portraits, 0);
    for (const auto& [id, army] : Settings().GetArmySettings()) {
        if (army->type >= 1 && army->type <= 3) {
            EXPECT_EQ(points.count("unit_icon_" + std::to_string(army->type) + std::to_string(army->quality) + ".png"),
                      1u)
                << "army " << id;
        }
    }
}

} // namespace
