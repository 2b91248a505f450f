/*
 * Tests the check that the names wanted by settings and code exist in a bundle's texts and
 * pictures. The fixture pairs small settings tables with a complete bundle and a list of code
 * names; the complete bundle must pass, and leaving out one name must give exactly one problem.
 * The remaining tests cover the format helpers, which fill in a format and find its meaning by
 * source file, and the reading of picture names from an atlas.
 */
#include "tools/pack/NamesCheck.h"

#include "framework/battle/file/BattleBody.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two army features, one country and one general.
CSettingsTables FixtureTables()
{
    // The ids and names here decide what CompleteBundle must hold: feature ids 1 and 2 call for
    // feat_1.png, feat_2.png, feat_name_1 and feat_name_2.
    const std::map<std::string, std::string> texts = {
        {"json/BuffSettings.json", R"([{"Id": 1, "Type": 1}])"},
        {"json/ArmyFeatureSettings.json", R"([{"Id": 1, "BuffId": [1]}, {"Id": 2, "BuffId": [1]}])"},
        {"json/CountrySettings.json", R"([{"Id": 1, "Name": "country_valdren"}])"},
        {"json/GeneralSettings.json",
         R"([{"Id": 1, "Name": "general_arlen", "EName": "Arlen", "Photo": "general_1", "Country": 1}])"},
    };
    CSettingsTables tables;
    CSettingsReport report;
    tables.LoadTables(
        [&](const char* name) -> std::unique_ptr<char[]> {
            // A table file that is not in the map is answered with null.
            const auto text = texts.find(name);
            if (text == texts.end())
                return nullptr;
            // The loader gets a bare pointer without a length, so the terminating zero has to be
            // copied too.
            auto copy = std::make_unique<char[]>(text->second.size() + 1);
            std::memcpy(copy.get(), text->second.c_str(), text->second.size() + 1);
            return copy;
        },
        report);
    return tables;
}

// A bundle with every name the fixture's data and the code below want.
CBundleNames CompleteBundle()
{
    CBundleNames bundle;
    // Both languages get the same keys, so comparing them gives no problem.
    for (const char* key : {"country_valdren", "general_arlen", "feat_name_1", "feat_name_2", "unavailable"}) {
        bundle.AddText("en", key);
        bundle.AddText("fr", key);
    }
    for (const char* picture : {"feat_1.png", "feat_2.png", "btn_tech2.png"})
        bundle.AddPicture(PictureSource::Gui, picture);
    bundle.AddPicture(PictureSource::BattleMap, "general_1.png");
    bundle.AddPicture(PictureSource::BattleMap, "army_board.png");
    // The general's Photo value "general_1" is looked up as this full path among the textures,
    // separately from the battle map's general_1.png.
    bundle.AddPicture(PictureSource::Texture, "image/generalphoto/general_1.png");
    return bundle;
}

// Each entry is a kind, a name, a file and a line; the last two reappear at the start of the
// problem texts. No name made from "group_feat_%d" is in the complete bundle, yet that bundle must
// pass, so this format is known to the check without calling for a bundle name here.
const std::vector<CodeName> kCode = {
    {CodeName::Kind::Format, "feat_%d.png", "framework/scenes/battle/BattlePanels.cpp", 333},
    {CodeName::Kind::Format, "feat_name_%d", "framework/scenes/base/PublicMethod.cpp", 175},
    {CodeName::Kind::Format, "group_feat_%d", "framework/scenes/battle/BattlePanels.cpp", 324},
    {CodeName::Kind::Picture, "btn_tech2.png", "framework/scenes/city/SceneBuildArmy.cpp", 71},
    {CodeName::Kind::Picture, "army_board.png", "framework/mapview/CommonRes.cpp", 370},
    {CodeName::Kind::TextKey, "unavailable", "framework/scenes/city/SceneCity.cpp", 169},
};

class NamesCheckTest : public testing::Test {
protected:
    // Runs the three checks on one object and returns the problems they gathered together, so a
    // test that expects one problem also shows that the other checks stayed silent.
    std::vector<std::string> Check(const CBundleNames& bundle, const std::vector<CodeName>& code = kCode)
    {
        CNamesCheck check(bundle, {m_tables, m_battles});
        check.CheckLanguages();
        check.CheckSettings();
        check.CheckCode(code);
        return check.Problems();
    }

    CSettingsTables m_tables = FixtureTables();
    // Left empty, so no battle contributes names to these tests.
    std::vector<CBattleBody> m_battles;
};

TEST_F(NamesCheckTest, ABundleWithEveryNamePasses)
{
    EXPECT_EQ(Check(CompleteBundle()), std::vector<std::string>{});
}

// The cases that remove an English text leave it in French, so the single expected problem also
// shows that a text found only in French is not reported. The last case is the reverse: French
// lacks a text that English has, and the language comparison reports it.
TEST_F(NamesCheckTest, EachMissingNameIsAProblemThatSaysWhereAndWhat)
{
    const struct {
        const char* what = nullptr;
        const char* language = nullptr; // the text removed from, or null
        const char* text = nullptr;
        PictureSource source{}; // the picture removed from, when `picture` is given
        const char* picture = nullptr;
        const char* problem = nullptr;
    } cases[] = {
        {"a value of a picture format", nullptr, nullptr, PictureSource::Gui, "feat_2.png",
         "framework/scenes/battle/BattlePanels.cpp:333: \"feat_%d.png\" (every army feature) names \"feat_2.png\", missing "
         "from the GUI's catalogue"},
        {"a value of a text format", "en", "feat_name_1", PictureSource::Gui, nullptr,
         "framework/scenes/base/PublicMethod.cpp:175: \"feat_name_%d\" (every army feature) names \"feat_name_1\""},
        {"a picture the code names", nullptr, nullptr, PictureSource::Gui, "btn_tech2.png",
         "framework/scenes/city/SceneBuildArmy.cpp:71: the picture \"btn_tech2.png\" is in no catalogue"},
        {"a key the code looks up", "en", "unavailable", PictureSource::Gui, nullptr,
         "framework/scenes/city/SceneCity.cpp:169: the text \"unavailable\" is missing"},
        {"a row's name", "en", "country_valdren", PictureSource::Gui, nullptr,
         "settings CountrySettings 1: the text \"country_valdren\" is missing"},
        {"a general's photo", nullptr, nullptr, PictureSource::Texture, "image/generalphoto/general_1.png",
         "settings GeneralSettings 1: the photo \"image/generalphoto/general_1.png\" is not in the bundle's textures"},
        {"a text of another language", "fr", "general_arlen", PictureSource::Gui, nullptr,
         "stringtable_fr.ini lacks 1 texts of stringtable_en.ini: \"general_arlen\""},
    };
    for (const auto& c : cases) {
        // The incomplete bundle is built by adding every name but one from the complete bundle.
        CBundleNames bundle;
        const CBundleNames complete = CompleteBundle();
        for (const auto& [language, keys] : complete.Languages()) {
            for (const std::string& key : keys) {
                // The null test comes first because comparing a std::string with a null pointer is
                // undefined. Picture cases have no language, so they keep every text.
                if (!(c.language && language == c.language && key == c.text))
                    bundle.AddText(language, key);
            }
        }
        for (PictureSource source : {PictureSource::Gui, PictureSource::BattleMap, PictureSource::Texture}) {
            // These names repeat the pictures of CompleteBundle. One added there must be added
            // here too, or it will be absent from every case's bundle.
            for (const char* name : {"feat_1.png", "feat_2.png", "btn_tech2.png", "general_1.png", "army_board.png",
                                     "image/generalphoto/general_1.png"}) {
                // HasPicture restores a name only to the sources that had it. The null test
                // protects the std::string made from c.picture, and that conversion makes the
                // comparison go by content instead of by address.
                if (complete.HasPicture(source, name) && !(c.picture && source == c.source && name == std::string(c.picture)))
                    bundle.AddPicture(source, name);
            }
        }
        const std::vector<std::string> problems = Check(bundle);
        // Stops before problems[0] is read from a list that may be empty.
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.what << ": " << problems[0];
    }
}

TEST_F(NamesCheckTest, ANameBuiltInAWayTheCheckDoesNotKnowIsAProblem)
{
    // The complete bundle rules out problems from the texts and settings, and this one-entry list
    // replaces kCode, so the unknown format is the sole cause.
    const std::vector<std::string> problems =
        Check(CompleteBundle(), {{CodeName::Kind::Format, "medal_%d.png", "framework/scenes/SceneNew.cpp", 12}});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("framework/scenes/SceneNew.cpp:12: the code builds names as \"medal_%d.png\", which the "
                               "names check does not know"),
              std::string::npos)
        << problems[0];
}

// An argument is a number and a text: %d takes the number and %s the text. Thus {0, "conquest"}
// followed by {2, {}} fills "lbl_victory_%s_%d" as "lbl_victory_conquest_2". Zero padding is kept,
// so 7 under %03d becomes 007.
TEST(CodeNameFormats, FillTheirConversionsInOrder)
{
    EXPECT_EQ(FillNameFormat("feat_%d.png", {{14, {}}}), "feat_14.png");
    EXPECT_EQ(FillNameFormat("battle_cityname_%03d", {{7, {}}}), "battle_cityname_007");
    EXPECT_EQ(FillNameFormat("lbl_victory_%s_%d", {{0, "conquest"}, {2, {}}}), "lbl_victory_conquest_2");
    EXPECT_EQ(FillNameFormat("unit_icon_%d%d.png", {{3, {}}, {1, {}}}), "unit_icon_31.png");
    EXPECT_EQ(FillNameFormat("image/generalphoto/%s.png", {{0, "general_4"}}), "image/generalphoto/general_4.png");
}

// The same format leads to the GUI's pictures in one file and the battle map's in another. The
// second path has "/src/" in front, so folders before the known path must not prevent a match.
TEST(CodeNameFormats, AFormatMayMeanOtherNamesInOneFile)
{
    const CodeNameFormat* screens = FindCodeNameFormat("unit_icon_%d%d.png", "framework/scenes/city/SceneBuildArmy.cpp");
    const CodeNameFormat* map = FindCodeNameFormat("unit_icon_%d%d.png", "/src/framework/mapview/CommonRes.cpp");
    ASSERT_NE(screens, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(screens->sources, std::vector<PictureSource>{PictureSource::Gui});
    EXPECT_EQ(map->sources, std::vector<PictureSource>{PictureSource::BattleMap});
    // The format must match as a whole; having one %d fewer makes it unknown.
    EXPECT_EQ(FindCodeNameFormat("unit_icon_%d.png", "framework/mapview/CommonRes.cpp"), nullptr);
}

// The atlas's Texture element has a name as well, but only those of the Image elements are
// expected, in document order.
TEST(BundleNames, ReadsTheNamesOfAnAtlas)
{
    const std::string xml = "<Texture name=\"ui.png\"/>\n<Images>\n"
                            "  <Image name=\"feat_1.png\" x=\"0\" y=\"0\" w=\"36\" h=\"36\"/>\n"
                            "  <Image name=\"icon_armytype_1.png\" x=\"36\" y=\"0\" w=\"88\" h=\"88\"/>\n</Images>\n";
    EXPECT_EQ(ReadAtlasNames(xml), (std::vector<std::string>{"feat_1.png", "icon_armytype_1.png"}));
}

} // namespace
