/*
 * Wires a battle to its stage store, war report and save counter, then starts it either from a
 * battle file in the bundle or from a JSON description, which is first serialized into the test's
 * own bundle.
 */
#include "tests/framework/battle/SampleBattle.h"

#include "tools/battletool/BattleDescription.h"
#include "tools/maptool/MapDescription.h"

#include <filesystem>

SampleBattle::SampleBattle()
{
    context.warReport = &warReport;
    BattleServices services;
    services.stage = &stage;
    services.warReport = &warReport;
    // The lambda holds this object's address, so the object must not move while the battle can
    // save.
    services.saveAll = [this] { ++saves; };
    battle.SetServices(services);
}

bool SampleBattle::New(int mode, int id)
{
    battle.NewBattle(mode, id);
    return battle.InitBattle();
}

bool SampleBattle::FromDescription(const std::string& json)
{
    auto maps = [](const std::string& name) -> std::optional<CMapFile> {
        const std::filesystem::path path = std::filesystem::path(HEXMARCH_DATA_DIR) / "map" / (name + ".txt");
        return CMapDescription::Parse(ReadWholeFile(path.string()), path.string());
    };
    const std::optional<CBattleBody> body = CBattleDescription::Parse(json, "fixture.json", maps, context.GetSettings());
    if (!body)
        return false;
    const std::vector<uint8_t> bytes = body->Serialize(CBattleBody::Form::File);
    battle.NewBattle(CEntityBattle::MODE_TEST, 1);
    // Has to be written before InitBattle, which sets the battle up from its file.
    folders.WriteBundleFile("stage/fortest.btl", std::string(bytes.begin(), bytes.end()));
    return battle.InitBattle();
}
