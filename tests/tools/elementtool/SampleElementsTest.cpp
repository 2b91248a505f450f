/*
 * Checks the sample data in the source tree against the names and images it has to supply. The
 * library test parses three descriptions, writes their libraries to the binary format, reads them
 * back and compares the item names with a fixed table. The effect test loads the XML effects and
 * looks up their image files among those of the eff atlas. Both get their descriptions through one
 * helper, and both also guard against data that is absent altogether.
 */
#include "tools/elementtool/ElementDescription.h"

#include "core/effects/rkEffectDef.h"
#include "element/rkElementData.h"
#include "tools/elementtool/ElementLibraryWriter.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Reads the whole file into memory and parses it under its full path. A file that cannot be opened
// is not reported here: nothing is inserted into the stream and Parse receives an empty text, so
// callers have to check the content they get.
std::optional<CElementDescription> ReadSample(const std::string& name)
{
    const std::string path = std::string(HEXMARCH_SOURCE_DIR) + "/data/element/" + name;
    std::ifstream input(path);
    std::stringstream text;
    text << input.rdbuf();
    return CElementDescription::Parse(text.str(), path);
}

// Every library the battle's common resources load, with the items they ask for by name.
TEST(SampleElements, EveryNamedLibraryLoadsWithTheItemsTheGameAsksFor)
{
    const std::map<std::string, std::vector<std::string>> wanted = {
        {"anim_fire", {"fire", "smoke", "light"}},
        {"anim_status",
         {"choose_yellow", "choose_red", "anim_move_zoomin", "anim_move", "anim_attack", "card_target_green",
          "card_target_red", "target_white"}},
        {"unit_cavalry", {"unit_cavalry_standby", "unit_cavalry_move", "unit_cavalry_attack", "unit_cavalry_die"}},
        {"unit_infantry",
         {"unit_infantry_standby", "unit_infantry_move", "unit_infantry_attack", "unit_infantry_die",
          "country_valdren", "country_ostmark", "country_rebels"}},
        {"unit_artillery", {"unit_artillery_standby", "unit_artillery_attack", "unit_artillery_die"}},
        {"unit_defense", {"unit_defense_standby", "unit_defense_attack", "unit_defense_die"}},
        {"unit_navy", {"unit_navy_standby", "unit_navy_move", "unit_navy_attack", "unit_navy_die"}},
        {"anim_strike", {"strike_musket", "strike_cannon", "strike_sword"}},
        {"anim_aura",
         {"aura_poison", "aura_bleeding", "aura_chaos", "aura_march", "aura_activate", "morale_up", "morale_down",
          "morale_down_twice", "confusion", "morale_change", "building_smoke", "building_flag"}},
    };
    // The unit, strike and aura libraries share the atlas anim_common.
    const std::map<std::string, std::string> atlasOf = {
        {"unit_infantry", "anim_common"}, {"unit_cavalry", "anim_common"}, {"unit_artillery", "anim_common"},
        {"unit_defense", "anim_common"},  {"unit_navy", "anim_common"},    {"anim_strike", "anim_common"},
        {"anim_aura", "anim_common"}};
    // Collects the libraries met in all three files, for the check in the other direction at the
    // end.
    std::set<std::string> found;
    for (const char* file : {"anim_fire.txt", "anim_status.txt", "anim_common.txt"}) {
        SCOPED_TRACE(file);
        const auto description = ReadSample(file);
        ASSERT_TRUE(description);
        std::set<std::string> atlasImages;
        for (const CAtlasImage& image : description->images)
            atlasImages.insert(image.name);
        for (const auto& [name, source] : description->libraries) {
            SCOPED_TRACE(name);
            // A library missing from the table is expected in an atlas of its own name: anim_fire
            // in "anim_fire", but unit_navy in "anim_common".
            auto expectedAtlas = atlasOf.count(name) ? atlasOf.at(name) : name;
            EXPECT_EQ(description->atlas, expectedAtlas);
            // The names are checked after a trip through the binary format, so an item lost in
            // writing or reading shows up as well as one missing from the text.
            const std::vector<uint8_t> bytes = WriteElementLibrary(source, rkElementData::kLastVersion);
            rkElementData data;
            ASSERT_TRUE(data.Parse(bytes.data(), bytes.size(), name));
            std::set<std::string> items;
            for (const rkItemRecord& item : data.GetItems()) {
                items.insert(data.GetName(item));
                // Image items are matched by name with the atlas of the same description;
                // timelines have no picture there and are skipped.
                if (item.isImage) {
                    EXPECT_TRUE(atlasImages.count(data.GetName(item))) << data.GetName(item);
                }
            }
            // Libraries outside the table are still loaded and checked above. Without this test,
            // at() would throw for them.
            if (wanted.count(name)) {
                for (const std::string& item : wanted.at(name))
                    EXPECT_TRUE(items.count(item)) << item;
            }
            found.insert(name);
        }
    }
    // The loops above visit only libraries that exist, so a wanted one that is missing altogether
    // would go unnoticed without this.
    for (const auto& [name, items] : wanted)
        EXPECT_TRUE(found.count(name)) << name;
}

TEST(SampleElements, EveryEffectLoadsAndDrawsFromTheEffectAtlas)
{
    const auto atlas = ReadSample("eff.txt");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->atlas, "eff");
    std::set<std::string> images;
    // Effects name their pictures with the extension, the atlas without it, so an image "a" is
    // stored as "a.png".
    for (const CAtlasImage& image : atlas->images)
        images.insert(image.name + ".png");
    int effects = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(HEXMARCH_SOURCE_DIR) / "data/effect")) {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().string());
        CXmlDocument document;
        ASSERT_TRUE(document.Load(entry.path().c_str()));
        rkEffectDef effect;
        ASSERT_TRUE(effect.Parse(document, entry.path().string(), nullptr));
        ASSERT_GE(effect.GetEmitterCount(), 1);
        // Walks the raw XML instead of the parsed effect to get at the file names: children of the
        // "effect" root are emitters, and their children are parameters. Only elements whose name
        // attribute is "image" are looked up.
        for (CXmlNode emitter = document.FirstChild(document.FirstChild("effect")); !emitter.IsNull();
             emitter = emitter.NextSibling())
            for (CXmlNode parameter = document.FirstChild(emitter); !parameter.IsNull();
                 parameter = parameter.NextSibling())
                if (parameter.IsElement() && std::string(parameter.GetString("name", "")) == "image") {
                    // A missing file attribute reads as an empty string, which fails too because
                    // the stored names end in ".png".
                    EXPECT_TRUE(images.count(parameter.GetString("file", ""))) << parameter.GetString("file", "");
                }
        for (int i = 0; i < effect.GetEmitterCount(); ++i)
            EXPECT_GT(effect.GetEmitter(i).emissionKeyCount, 0);
        ++effects;
    }
    // The exact count keeps the test from passing on an empty directory, and has to change
    // whenever an effect is added or removed.
    EXPECT_EQ(effects, 3);
}

} // namespace
