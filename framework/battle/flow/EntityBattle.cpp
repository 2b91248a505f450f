// CEntityBattle: setting a battle up, loading it and saving it.
#include "framework/battle/flow/EntityBattle.h"

#include "framework/battle/flow/BattleReferee.h"
#include "framework/battle/file/BattleSaveFile.h"
#include "framework/battle/file/BinaryFile.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/data/format/BattleDigestIndex.h"
#include "utility/LocalDateTime.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

#include <utility>

namespace {

// Battle kinds of conquests and of the test battle; a stage battle's kind is its stage's Type.
constexpr int kKindConquest = 6;
constexpr int kKindTest = 7;
// Also the one kind of stage battle that SaveGame writes.
constexpr int kKindCampaignStage = 1;
// Far above any battle file: the largest map with every block full is a few megabytes.
constexpr size_t kLargestBattleFile = 64u << 20;

} // namespace

// The world takes a pointer to the referee, so the referee must exist first. Members are built in
// the order in which the class declares them, not in the order of this list; keep the two in step.
CEntityBattle::CEntityBattle(IGameContext& context)
    : m_context(context), m_terrain(CTerrainTable::FromSettings(context.GetSettings())),
      m_referee(std::make_unique<CBattleReferee>(*this)),
      m_world(std::make_unique<CBattleWorld>(context, m_terrain, m_referee.get()))
{
    ConnectWorld();
}

CEntityBattle::~CEntityBattle() = default;

// Must run whenever m_world is replaced, since the trigger events of a new world have not been
// given the battle's screen.
void CEntityBattle::ConnectWorld()
{
    m_world->triggerEvents.SetScreen(m_screen);
}

// The maker is kept, not just its product: computer players are made for one particular world, so
// LoadBody needs it again for each world it builds. An empty maker leaves the battle without
// computer players.
void CEntityBattle::SetComputerPlayers(ComputerPlayersMaker maker)
{
    m_makeComputerPlayers = std::move(maker);
    m_computerPlayers = m_makeComputerPlayers ? m_makeComputerPlayers(*m_world) : nullptr;
}

void CEntityBattle::SetScreen(IBattleScreen* screen)
{
    m_screen = screen;
    m_world->triggerEvents.SetScreen(screen);
}

// Empties the present world in place instead of building a new one. Areas and map are not touched
// here, nor are the mode, the battle's name and its id.
void CEntityBattle::Reset()
{
    m_world->countries.Clear();
    m_world->reinforcements.Clear();
    m_world->triggerEvents.Exit(nullptr);
    m_world->triggerEvents.Init(nullptr);
    m_world->armyAIConfig.Clear();
    m_world->weather.ClearRecords();
    m_records = BattleRecords();
}

// Chooses the battle to play without reading its file; InitBattle does that later.
void CEntityBattle::NewBattle(int mode, int id)
{
    // Until InitBattle has succeeded, SaveGame writes nothing.
    m_ready = false;
    m_mode = mode;
    m_battleId = id;
    m_difficulty = 0;
    m_records.header = BattleHeader();
    // Placeholder rules that hold until LoadBody puts the records of the battle file in their
    // place.
    m_records.header.victoryType = 1;
    m_records.header.roundLimit = 10000;
    m_records.header.targetValue = 10000;
    if (mode == MODE_TEST) {
        m_battleName = TEST_BATTLE_FILE;
        m_battleKind = kKindTest;
    } else {
        m_battleName = BattleFileName(mode, id);
        if (mode == MODE_CONQUEST) {
            m_battleKind = kKindConquest;
            if (m_services.warReport)
                m_services.warReport->ResetLog();
        } else {
            // A stage without a setting is treated as a campaign stage here, whereas LoadGame
            // refuses it.
            const StageSetting* stage = m_context.GetSettings().GetStageSetting(id);
            m_battleKind = stage ? stage->type : kKindCampaignStage;
        }
    }
    m_context.SetString("BattleName", m_battleName.c_str());
    m_context.SetInt("Difficulty", 0);
    m_newBattle = true;
}

// Reads just the header of the save and notes what to continue; InitBattle loads the rest through
// LoadSave. On failure the mode, id and kind of the battle chosen before are kept, but the battle
// is no longer ready.
bool CEntityBattle::LoadGame(const std::string& saveName)
{
    m_ready = false;
    BattleSaveHeader header;
    std::string fault;
    if (!ReadBattleSaveHeader(saveName, &header, &fault)) {
        LogError("battle save %s %s: it cannot be continued", saveName.c_str(), fault.c_str());
        return false;
    }
    // The kind is worked out again from the mode. 0 marks the modes whose kind must come from the
    // stage setting.
    int kind = header.battleMode == MODE_CONQUEST ? kKindConquest : header.battleMode == MODE_TEST ? kKindTest : 0;
    if (kind == 0) {
        const StageSetting* stage = m_context.GetSettings().GetStageSetting(header.battleId);
        if (!stage) {
            LogError("battle save %s: stage %d has no stage setting", saveName.c_str(), header.battleId);
            return false;
        }
        kind = stage->type;
    }
    m_mode = header.battleMode;
    m_battleId = header.battleId;
    m_difficulty = header.difficulty;
    m_battleKind = kind;
    m_context.SetInt("BattleIdent", m_battleId);
    m_context.SetInt("Difficulty", m_difficulty);
    m_loadFileName = saveName;
    m_newBattle = false;
    return true;
}

bool CEntityBattle::LoadBattleFile(const std::string& path, bool mapOnly)
{
    const std::optional<std::vector<uint8_t>> bytes = ReadBinaryFile(path, kLargestBattleFile);
    if (!bytes || !ParseBattleData(bytes->data(), bytes->size(), true, mapOnly))
        return false;
    // Noted only after a successful load, so the path belongs to the last battle file that was
    // loaded.
    m_battleFilePath = path;
    return true;
}

bool CEntityBattle::ParseBattleData(const uint8_t* data, size_t size, bool battleFileForm, bool mapOnly)
{
    const CBattleBody::Form form = battleFileForm ? CBattleBody::Form::File : CBattleBody::Form::Save;
    // NewBattle or LoadGame must have set the matching name before this is called.
    const std::string name = battleFileForm ? m_battleName : m_loadFileName;
    const std::optional<CBattleBody> body = CBattleBody::Parse(data, size, form, name);
    if (!body)
        return false;
    return LoadBody(*body, form, mapOnly, name);
}

// Loads into a new world and new records and swaps them in only when that has worked, so a failed
// load leaves the present battle as it was.
bool CEntityBattle::LoadBody(const CBattleBody& body, CBattleBody::Form form, bool mapOnly, const std::string& name)
{
    BattleSetup setup;
    setup.mode = m_mode;
    setup.battleId = m_battleId;
    setup.playerCountryId = m_context.QueryInt("PlayerCountryID");
    setup.expeditionRecord = &m_expeditionRecord;
    setup.session = m_session;
    auto world = std::make_unique<CBattleWorld>(m_context, m_terrain, m_referee.get());
    BattleRecords records;
    if (!CBattleLoader::Load(body, form, mapOnly, setup, m_context, *world, records, name))
        return false;
    // Made from the new world before the swap. Moving the unique_ptr does not move the world
    // itself, so references the players keep to it stay good.
    std::unique_ptr<IBattleActions> players = m_makeComputerPlayers ? m_makeComputerPlayers(*world) : nullptr;
    // The old players were made from the old world and may refer to it, so they must go before the
    // next line destroys that world.
    m_computerPlayers.reset();
    m_world = std::move(world);
    m_computerPlayers = std::move(players);
    ConnectWorld();
    m_records = records;
    return true;
}

bool CEntityBattle::LoadSave(const std::string& saveName)
{
    std::optional<CBattleSaveFile> save = CBattleSaveFile::Load(saveName);
    if (!save)
        return false;
    const BattleSaveHeader& h = save->header;
    // The turn must name a country of the save: with 5 countries 0 to 4 are accepted, and with
    // none every value is refused. Tested before LoadBody, so a bad save does not replace the
    // present world.
    if (h.turnCursor < 0 || h.turnCursor >= int(save->body.countries.size()) || h.gameRound < 0) {
        LogError("battle save %s: turn of country %d in round %d of a battle of %zu countries", saveName.c_str(),
                 h.turnCursor, h.gameRound, save->body.countries.size());
        return false;
    }
    if (!LoadBody(save->body, CBattleBody::Form::Save, false, saveName))
        return false;
    // Must follow LoadBody, which has put a new world in place; set earlier, the index would go to
    // the old one.
    m_world->countries.SetCurrentIndex(h.turnCursor);
    m_context.SetInt("GameRound", h.gameRound);
    if (m_services.warReport) {
        // Cleared even when the save holds no report, or entries of another battle would stay in
        // the log.
        m_services.warReport->ResetLog();
        if (!save->warReport.empty())
            m_services.warReport->LoadLog(save->warReport.data(), save->warReport.size());
    }
    m_camera = {h.cameraX, h.cameraY, h.cameraZoom};
    return true;
}

// Null in two-player mode, where no single country is the player's, so callers must be ready for
// that.
CUnitCountry* CEntityBattle::GetPlayerCountry() const
{
    return m_mode == MODE_TWO_PLAYER ? nullptr : m_world->countries.GetPlayerCountry();
}

// Loads the battle chosen by NewBattle or LoadGame and makes it playable. The world must be loaded
// first, as it is replaced by the load; pointers to countries taken before this call are then no
// longer good. On failure m_ready stays as NewBattle or LoadGame left it.
bool CEntityBattle::InitBattle()
{
    m_initialising = true;
    bool loaded = false;
    if (m_newBattle) {
        const std::string path = GetResourceFullPath(m_battleName.c_str());
        loaded = !path.empty() && LoadBattleFile(path, false);
        if (!loaded)
            LogError("battle file %s cannot be loaded", m_battleName.c_str());
    } else {
        loaded = LoadSave(m_loadFileName);
    }
    if (!loaded) {
        m_initialising = false;
        return false;
    }
    // A continued battle already has its round from LoadSave.
    if (m_newBattle)
        m_context.SetInt("GameRound", 0);

    CEntityCountry& countries = m_world->countries;
    CUnitCountry* player = GetPlayerCountry();
    if (m_newBattle && player) {
        if (m_mode == MODE_CONQUEST) {
            player->SetIncomeFactor(1.0f);
            for (int i = 0; i < countries.GetCountryCount(); ++i) {
                CUnitCountry* country = countries.GetCountry(i);
                // Allies of the player in a new conquest earn two thirds of their income: a factor
                // of 1.5 becomes 1.0. The player is set to exactly 1.
                if (country != player && country->GetSide() == player->GetSide())
                    country->SetIncomeFactor(country->GetIncomeFactor() * 2.0f / 3.0f);
            }
        }
        // The player pointer is used again after this, so the move must leave the country object
        // itself where it is.
        countries.MovePlayerToFront();
        player->SetWonderCoolDown(player->GetWonderCoolDown());
    }
    if (player)
        SetUpPlayerCountry(*player);
    if (m_mode == MODE_TWO_PLAYER) {
        for (int i = 0; i < countries.GetCountryCount(); ++i) {
            CUnitCountry* country = countries.GetCountry(i);
            const int side = country->GetSide();
            // Relations as seen from this device: 0 for sides 0 and 4, 1 for countries played here
            // and 2 for the others. Sides are not compared, as there is no player country to
            // compare with.
            country->SetRelation(side == 0 || side == 4 ? 0 : country->IsPlayerControlled() ? 1 : 2);
        }
    }
    for (int i = 0; i < countries.GetCountryCount(); ++i)
        countries.GetCountry(i)->CountArmiesByKind();

    m_won = false;
    // Without this CheckGameOver would go on answering false after an earlier battle had ended.
    m_gameOver = false;
    m_result = 0;
    m_pendingCommand = BattleCommand();
    m_pendingArmy = 0;
    m_context.SetInt("PlayMode", 0);
    // Neither a battle file nor a save keeps who is flanked or surrounded.
    m_world->map.RefreshAllArmyStates();
    // Done for continued battles as well; SaveGame later asks the same service for the code it
    // writes.
    if (m_services.stage)
        m_services.stage->NewSaveCode(m_mode, m_battleId);
    if (IBattleActions* actions = Actions())
        actions->Reset();
    // A save taken while a dialogue was shown goes on with the trigger that waited for it.
    if (!m_newBattle)
        m_world->triggerEvents.ResumePendingEvent();
    m_victoryResult = BattlePrize();
    m_initialising = false;
    m_ready = true;
    return true;
}

// Runs for new and continued battles alike; steps that would overwrite loaded progress test
// m_newBattle.
void CEntityBattle::SetUpPlayerCountry(CUnitCountry& player)
{
    const CSettingsTables& settings = m_context.GetSettings();
    CEntityCountry& countries = m_world->countries;
    m_context.SetInt("PlayerCountryID", player.GetCountryId());
    if (m_mode == MODE_STAGE || m_mode == MODE_EXPEDITION) {
        if (const StageSetting* stage = settings.GetStageSetting(m_battleId))
            player.SetGeneralSlots(stage->seat);
    } else if (m_mode == MODE_CONQUEST) {
        if (const ConquerCountrySetting* setting = player.GetConquerCountrySetting())
            player.SetGeneralSlots(setting->generalSlots);
    }
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        CUnitCountry* country = countries.GetCountry(i);
        const int side = country->GetSide();
        // With the player on side 1, countries of side 1 get 1, those of side 3 get 2 and those of
        // side 4 get 0.
        country->SetRelation(side == 0 || side == 4 ? 0 : side == player.GetSide() ? 1 : 2);
        if (m_mode != MODE_CONQUEST || country == &player || side == 0 || side == 4)
            continue;
        const ConquerCountrySetting* setting = country->GetConquerCountrySetting();
        if (!setting)
            continue;
        const bool ally = side == player.GetSide();
        // With a star of 3, an ally gets an interval of 4 and a first countdown of 3, an enemy 3
        // and 2. The countdown is set in new battles only, so a continued one keeps what was
        // loaded.
        country->SetFacilityInterval(setting->star + (ally ? 1 : 0));
        if (m_newBattle)
            country->SetFacilityCountdown(ally ? setting->star : setting->star - 1);
    }
    // Checked after the general slots have been set above, so the order of the two steps should be
    // kept.
    if (!m_newBattle) {
        player.ValidateAssignedGenerals();
        player.ValidatePlacedPrincesses();
    }
}

CBattleBody CEntityBattle::SerializeBattleData() const
{
    return CBattleLoader::Save(*m_world, m_records);
}

// True also means that there was nothing to save; false comes only from the writing itself.
// Two-player and test battles, tutorials and battles before round 1 are passed over.
bool CEntityBattle::SaveGame(const std::string& saveName)
{
    if (!m_ready)
        return true;
    if (m_mode != MODE_STAGE && m_mode != MODE_CONQUEST && m_mode != MODE_EXPEDITION)
        return true;
    if (m_context.QueryInt("Tutorial") >= 1 || m_context.QueryInt("GameRound") <= 0)
        return true;
    // Stage battles of other kinds are not saved, nor those without a stage setting, which
    // LoadGame could not continue.
    if (m_mode == MODE_STAGE &&
        (m_battleKind != kKindCampaignStage || !m_context.GetSettings().GetStageSetting(m_battleId)))
        return true;

    CBattleSaveFile save;
    BattleSaveHeader& h = save.header;
    h.version = kBattleSaveVersion;
    h.battleId = m_battleId;
    h.battleMode = m_mode;
    const CUnitCountry* player = GetPlayerCountry();
    h.playerCountry = player ? player->GetSettingId() : 0;
    h.difficulty = m_difficulty;
    h.cameraX = m_camera.x;
    h.cameraY = m_camera.y;
    h.cameraZoom = m_camera.zoom;
    // LoadSave checks this index against the number of countries in the body, so both must come
    // from the same world.
    h.turnCursor = m_world->countries.GetCurrentIndex();
    h.gameRound = m_context.QueryInt("GameRound");
    const LocalDateTime now = GetLocalDateTime();
    h.year = now.year;
    h.month = now.month;
    h.day = now.day;
    h.hour = now.hour;
    h.minute = now.minute;
    h.gameOver = m_gameOver ? 1 : 0;
    h.saveCode = m_services.stage ? m_services.stage->GetSaveCode(m_mode, m_battleId) : 0;
    save.body = SerializeBattleData();
    // Left empty outside conquests; LoadSave then just clears the log.
    if (m_mode == MODE_CONQUEST && m_services.warReport)
        save.warReport = m_services.warReport->SerializeLog();
    return save.Save(saveName);
}
