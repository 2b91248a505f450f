/*
 * Fills the pop-up panels of a running battle from the battle's state and the settings rows.
 * FindBattle gets the battle from the kernel; the other functions look controls up by id below the
 * element they are given and write pictures, texts and visibility into them, keeping no state
 * between calls. GuiInit_StageVictoryRounds picks one of four groups by stage kind and hands it to
 * a filler in the anonymous namespace. The country functions build on one another: the round info
 * calls the camp flag, which calls the header. SetBattleUnitInfo likewise ends in SetUnitFeats.
 */
#include "framework/scenes/battle/BattlePanels.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/objects/Technology.h"
#include "framework/data/CountryRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>

namespace {

// Text colours carry red in the lowest byte and alpha in the highest, so 0xff0000ff is opaque red,
// not blue.
constexpr uint32_t kGreen = 0xff008000;
constexpr uint32_t kUncoveredCost = 0xff0000ff;
constexpr uint32_t kCoveredCost = 0xffffffff;
// Country technology effects on the battle values, and the army type that never moves.
constexpr int kDefenceEffect = 26;
constexpr int kMobilityEffect = 29;
constexpr int kRangeEffect = 30;
// The defence, hit point and attack effects are percentages on top of the value; the mobility
// effect is added as it stands, and the range effect is read from its buff row.
constexpr int kHitPointEffect = 36;
constexpr int kAttackEffect = 38;
constexpr int kStationaryArmy = 5;
// Star condition types by what their target counts.
constexpr int kNobilityCondition = 9;
constexpr int kPrincessCondition = 10;
constexpr int kGeneralCondition = 11;
constexpr int kPopulationCondition = 8;
constexpr int kLastCountedCondition = 12;

// Passes a missing parent on as a missing child, so lookups can be chained without a test at each
// level.
CElement* Direct(CElement* parent, const char* id)
{
    return parent ? parent->GetChild(id) : nullptr;
}

// The three values of the round panel, for one to three stars, and their icon.
struct RoundStars {
    // Index 0 holds the value for one star, index 2 the value for three.
    int values[3]{};
    const char* icon = nullptr;
};

// The middle value is derived with integer division. For victory types 2 and 3 a target of 5 gives
// 1, 3 and 5. For the other types a round limit of 20 with a target of 11 gives 20, 15 and 11, so
// there the first star has the whole round limit and the third has the target.
RoundStars RoundStarsOf(const BattleHeader& header)
{
    const int target = header.targetValue;
    if (header.victoryType == 2 || header.victoryType == 3)
        return {{1, target / 2 + 1, target}, "icon_keypoint.png"};
    return {{header.roundLimit, (header.roundLimit + target) / 2, target}, "icon_round_2.png"};
}

void FillRoundConditions(CElement* group, const BattleHeader& header)
{
    const RoundStars stars = RoundStarsOf(header);
    // The control ids count from 1 and the values from 0, hence the i - 1 below.
    for (int i = 1; i <= 3; ++i) {
        CElement* star = FindIn(group, FormatString("group_star_%d", i));
        SetImageOf(FindIn(star, "img_icon"), stars.icon);
        SetLabelOf(FindIn(star, "lbl_value"), std::to_string(stars.values[i - 1]));
    }
}

// The general is reached in two steps, from the battle's id to its stage row and from there to the
// row of the general it unlocks. A gap at either step ends in the same log entry and leaves the
// panel untouched.
void FillGeneralCondition(CKernel* kernel, CElement* group)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const int stageId = kernel->QueryInt("BattleIdent");
    const StageSetting* stage = data ? data->GetStageSetting(stageId) : nullptr;
    const GeneralSetting* general = stage && data ? data->GetGeneralSetting(stage->unlockedGeneralId) : nullptr;
    if (!general) {
        LogError("the stage %d names no general to unlock that the settings know: its panel stays empty", stageId);
        return;
    }
    UpdateGeneralPhoto(kernel, FindIn(group, "img_general"), general);
}

// How a condition's progress reads: against its target, against one less, or not at all.
int ProgressDenominator(const StarCondition& condition, bool& shown)
{
    const int type = condition.type;
    shown = true;
    if (type == kPrincessCondition || type == kGeneralCondition)
        return condition.target - 1;
    if (type == kPopulationCondition || (type >= 0 && type <= 5) || type == 7 || type == kLastCountedCondition)
        return condition.target;
    shown = false;
    return 0;
}

// Row ids run from group_condition_1 while the header's conditions are indexed from 0. The same
// index i serves the condition, its progress and its met state, so the three must stay in step.
void FillStarConditions(CKernel* kernel, CElement* group, const CEntityBattle& battle)
{
    for (int i = 0; i < BattleHeader::STAR_CONDITIONS; ++i) {
        CElement* row = FindIn(group, FormatString("group_condition_%d", i + 1));
        const StarCondition& condition = battle.GetHeader().stars[i];
        auto* value = dynamic_cast<CLabel*>(FindIn(row, "lbl_value"));
        CElement* progress = FindIn(row, "lbl_progress");
        SetLabelOf(value, StarConditionText(kernel, condition));
        bool counted = false;
        const int of = ProgressDenominator(condition, counted);
        ShowElement(progress, counted);
        if (counted)
            SetLabelOf(progress, FormatString("%d/%d", battle.GetStarConditionProgress(i), of));
        // A condition that is met shows green text in place of its counter. This has to come after
        // the counter's visibility is set above, or the counter would be shown again.
        if (battle.IsStarConditionMet(i)) {
            if (value)
                value->SetTextColor(kGreen);
            ShowElement(progress, false);
        }
    }
}

// Only the conquest has a picture per battle id; the other kind that comes here, 5, uses one fixed
// picture. The flag is left as it is when the battle has no player country.
void FillConquestCondition(CKernel* kernel, CElement* group, int stageKind, CEntityBattle& battle)
{
    const std::string theme = stageKind == STAGE_KIND_CONQUEST
                                  ? FormatString("image/illustrations/conquest_%d.png", kernel->QueryInt("BattleIdent"))
                                  : std::string("image/illustrations/multiplayer.png");
    SetTextureOf(Direct(group, "img_conquest_theme"), theme);
    const CUnitCountry* player = battle.GetWorld().countries.GetPlayerCountry();
    if (player)
        SetImageOf(Direct(group, "img_country_flag"), FormatString("flag_%d.png", player->GetSettingId()));
}

void ShowNobility(CElement* image, const NobilityRankSetting& nobility)
{
    SetImageOf(FindIn(image, "img_nobility"), FormatString("nob_rank_%d.png", nobility.titleOfNobility));
    // The repeater gets a count of at least 0, so a negative star number in the settings shows no
    // stars.
    if (auto* stars = dynamic_cast<CRepeater*>(FindIn(image, "rpt_star")))
        stars->SetItemCount(std::max(0, nobility.stars));
}

// Camps pair up by flag: 1 and 2 share the eagle, 3 and 4 the crown. Any other camp yields an
// empty name.
const char* CampFlag(int camp)
{
    if (camp == 1 || camp == 2)
        return "icon_camp_eagle.png";
    if (camp == 3 || camp == 4)
        return "icon_camp_crown.png";
    return "";
}

// Of each pair of camps that share a flag, only the even one may still join the war.
bool MayJoinWar(int camp)
{
    return camp == 2 || camp == 4;
}

} // namespace

CEntityBattle* FindBattle(CKernel* kernel)
{
    return kernel ? CGame(*kernel).GetBattle() : nullptr;
}

CUnitCountry* FindPlayerCountry(CKernel* kernel)
{
    CEntityBattle* battle = FindBattle(kernel);
    return battle ? battle->GetWorld().countries.GetPlayerCountry() : nullptr;
}

// A test battle keeps kind 7 unless its victory type is hold-out; then it becomes 3, so that
// GuiInit_StageVictoryRounds shows the star conditions instead of the rounds.
int BattleStageKind(const CEntityBattle& battle)
{
    const int kind = battle.GetBattleKind();
    return kind == STAGE_KIND_TEST && battle.GetHeader().victoryType == VICTORY_TYPE_HOLD_OUT ? STAGE_KIND_CHALLENGE
                                                                                              : kind;
}

std::string StarConditionText(CKernel* kernel, const StarCondition& condition)
{
    const std::string key = FormatString("star_condition_%d", condition.type);
    // The target of a nobility condition is a level and not an amount, so the level's title goes
    // into the text as a string. The text for this type therefore needs a string placeholder, and
    // the texts of the other types a number.
    if (condition.type == kNobilityCondition) {
        const std::string title = kernel->GetText(FormatString("nobility_%d", condition.target));
        return kernel->FormatText(key.c_str(), title.c_str());
    }
    // These two types store one more than the number the player reads: a target of 4 is worded as
    // 3. ProgressDenominator subtracts the same one, and the two have to change together.
    const bool oneLess = condition.type == kPrincessCondition || condition.type == kGeneralCondition;
    return kernel->FormatText(key.c_str(), oneLess ? condition.target - 1 : int(condition.target));
}

void GuiInit_StageVictoryRounds(CKernel* kernel, CElement* panel, int stageKind, CEntityBattle* battle)
{
    if (!panel || !battle)
        return;
    CElement* rounds = Direct(panel, "group_condition_round");
    CElement* combined = Direct(panel, "group_condition_combined");
    CElement* conquest = Direct(panel, "group_condition_conquest");
    CElement* general = Direct(panel, "group_condition_general");
    // All four groups are hidden first, so a panel that is filled again for another kind shows one
    // group at most. A kind without a case, such as 4, leaves them all hidden.
    for (CElement* group : {rounds, combined, conquest, general})
        ShowElement(group, false);
    switch (stageKind) {
    case 1:
    case STAGE_KIND_TEST:
        ShowElement(rounds, true);
        FillRoundConditions(rounds, battle->GetHeader());
        break;
    case 2:
        ShowElement(general, true);
        FillGeneralCondition(kernel, general);
        break;
    case STAGE_KIND_CHALLENGE:
        ShowElement(combined, true);
        FillStarConditions(kernel, combined, *battle);
        break;
    case 5:
    case STAGE_KIND_CONQUEST:
        ShowElement(conquest, true);
        FillConquestCondition(kernel, conquest, stageKind, *battle);
        break;
    default:
        break;
    }
}

// Uses the rank and title level the general starts with. The photo and military rank are written
// before the nobility row is looked up, so a missing row costs only the nobility picture and its
// stars.
void UpdateGeneralPhoto(CKernel* kernel, CElement* image, const GeneralSetting* general)
{
    if (!image || !general)
        return;
    SetTextureOf(image, FormatString("image/generalphoto/%s.png", general->photo.c_str()));
    if (CElement* rank = FindIn(image, "img_rank"))
        SetImageOf(rank, FormatString("mil_rank_%d.png", general->initMilitary));
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const NobilityRankSetting* nobility = data ? data->GetNobilityRankSetting(general->initTitleLv) : nullptr;
    if (!nobility) {
        LogError("the general %d starts at nobility level %d, which the settings do not have", general->id,
                 general->initTitleLv);
        return;
    }
    ShowNobility(image, *nobility);
}

// Reads the general's current ranks from the battle object and needs no kernel or settings lookup.
// A rank without a row leaves its picture as it was.
void UpdateGeneralPhoto(CElement* image, const CGeneral& general)
{
    if (!image)
        return;
    SetTextureOf(image, FormatString("image/generalphoto/%s.png", general.GetPhoto()));
    CElement* rank = FindIn(image, "img_rank");
    if (!rank)
        return;
    if (const MilitaryRankSetting* military = general.GetMilitaryRank())
        SetImageOf(rank, FormatString("mil_rank_%d.png", military->level));
    if (const NobilityRankSetting* nobility = general.GetNobilityRank())
        ShowNobility(image, *nobility);
}

// Without a general the plate takes the background of quality 3 and empty texts. The kernel is
// used only when there is a general.
void SetGeneralNameCard(CKernel* kernel, CElement* plate, const GeneralSetting* general)
{
    if (!plate)
        return;
    SetImageOf(plate, FormatString("bg_general_name_%d.png", general ? general->quality : 3));
    SetLabelOf(FindIn(plate, "lbl_name"), general ? kernel->GetText(general->eName.c_str()) : "");
    SetImageOf(FindIn(plate, "img_armytype"), general ? FormatString("icon_armytype_%d.png", general->armyType) : "");
}

std::string CountryNameKey(const CUnitCountry& country)
{
    // The country's row names its text key; a country without one falls back to its id's key.
    const CountrySetting* setting = country.GetCountrySetting();
    return setting ? setting->name : "country_" + std::to_string(country.GetSettingId());
}

void SetCountryHeader(CKernel* kernel, CElement* panel, const CUnitCountry& country)
{
    if (!panel)
        return;
    SetImageOf(FindIn(panel, "img_flag"), "flag_" + std::to_string(country.GetSettingId()) + ".png");
    SetLabelOf(FindIn(panel, "lbl_country_name"), kernel->GetText(CountryNameKey(country).c_str()));
    // Two stars light star_2 and star_3 and leave star_1 out; other counts fill from star_1, with
    // 1 lighting the first and 3 or more all three. Stars are only switched on here, so the panel
    // has to come with them hidden.
    const int stars = country.GetConquestStar();
    if (stars == 2) {
        ShowElement(FindIn(panel, "star_2"), true);
        ShowElement(FindIn(panel, "star_3"), true);
        return;
    }
    for (int i = 1; i <= stars && i <= 3; ++i)
        ShowElement(FindIn(panel, FormatString("star_%d", i)), true);
}

void SetCountryCampFlag(CKernel* kernel, CElement* panel, const CUnitCountry& country)
{
    SetCountryHeader(kernel, panel, country);
    SetImageOf(FindIn(panel, "img_camp_flag"), CampFlag(country.GetCamp()));
}

// The country's camp decides whether the war entry controls show at all, and the reference country
// only colours the bar. A country of camp 2 with 3 rounds left shows bar, icon and counter; with 0
// rounds left it keeps the bar alone; a country of camp 1 shows none of them.
void SetCountryRoundInfo(CKernel* kernel, CElement* panel, const CUnitCountry& country, const CUnitCountry& reference)
{
    if (!panel)
        return;
    SetCountryCampFlag(kernel, panel, country);
    const int roundsLeft = country.GetRoundsToEnterWar();
    SetLabelOf(FindIn(panel, "lbl_round"), std::to_string(roundsLeft));
    const bool joins = MayJoinWar(country.GetCamp());
    auto* bar = dynamic_cast<CProgressBar*>(FindIn(panel, "prog_sfx"));
    ShowElement(bar, joins);
    ShowElement(FindIn(panel, "bar_background"), joins);
    // The counter shows only with its icon: a country in the war has no rounds to count.
    ShowElement(FindIn(panel, "icon_round"), joins && roundsLeft > 0);
    ShowElement(FindIn(panel, "lbl_round"), joins && roundsLeft > 0);
    if (!bar)
        return;
    // Relation 1 gives the green bar and relation 2 the red one; any other relation gets an empty
    // image name.
    const int relation = country.GetCampRelation(reference);
    bar->SetBarImage(relation == 1 ? "progress_bar_green.png" : relation == 2 ? "progress_bar_red.png" : "");
    bar->SetValue(static_cast<float>(country.GetWarEntryProgress()));
}

void SetResourceCost(CKernel* kernel, CElement* panel, int material, int industry, int knowledge)
{
    // Both tables and the costs share one index order: material, industry, knowledge. A change to
    // one has to be made in all three.
    static const char* const kGroups[] = {"group_mat", "group_ind", "group_knw"};
    static const char* const kStocks[] = {"BattleMaterial", "BattleIndustry", "BattleKnowledge"};
    const int costs[] = {material, industry, knowledge};
    for (int i = 0; i < 3; ++i) {
        CElement* group = FindIn(panel, kGroups[i]);
        ShowElement(group, costs[i] >= 1);
        if (costs[i] < 1)
            continue;
        auto* value = dynamic_cast<CLabel*>(Direct(group, "lbl_value"));
        if (!value)
            continue;
        value->SetString(std::to_string(costs[i]));
        // The comparison is strict, so a stock of 50 covers a cost of 50 and the number stays
        // white; at 49 it turns red.
        value->SetTextColor(kernel->QueryInt(kStocks[i]) < costs[i] ? kUncoveredCost : kCoveredCost);
    }
}

// Needs a panel, which is why SetBattleUnitInfo tests for the feats group before calling.
void SetUnitFeats(CElement* panel, const std::vector<int>& featIds)
{
    RK_ASSERT(panel != nullptr);
    // Both slots are visited even when the list is shorter, so a slot left over from another unit
    // is hidden. Feats after the second are not shown.
    for (size_t i = 0; i < 2; ++i) {
        CElement* group = FindIn(panel, FormatString("group_feat_%d", int(i) + 1));
        const bool shown = i < featIds.size();
        ShowElement(group, shown);
        if (!shown)
            continue;
        CElement* button = Direct(group, "btn_unit_feat_tip_trigger");
        if (!button)
            continue;
        // The tag carries the feat id on the button itself, so it has to be rewritten along with
        // the icon.
        button->SetTag(featIds[i]);
        SetImageOf(FindIn(button, "img_feat_icon"), FormatString("feat_%d.png", featIds[i]));
    }
}

// The technology bonus is added to the army's base value first, and the country percentage then
// applies to the sum.
void SetBattleUnitInfo(CElement* panel, const ArmySetting& army, const CUnitCountry& country)
{
    if (!panel)
        return;
    const CTechnology& tech = country.GetTechnology();
    const CCountryTech& countryTech = country.GetCountryTech();
    const auto percent = [&](int base, int effect) {
        // Integer arithmetic drops the fraction: a base of 45 with an effect of 10 gives 45 * 110
        // / 100 = 49. Multiplying before dividing keeps the percentage from being lost.
        return base * (100 + countryTech.GetEffectValue(effect, army.type)) / 100;
    };
    const auto value = [&](const char* group, int shown) {
        SetLabelOf(FindIn(FindIn(panel, group), "lbl_value"), std::to_string(shown));
    };
    value("group_def", percent(army.defense + tech.GetAddDefense(army), kDefenceEffect));
    ShowElement(FindIn(panel, "group_move"), army.type != kStationaryArmy);
    if (army.type != kStationaryArmy)
        value("group_move",
              army.mobility + tech.GetAddMobility(army) + countryTech.GetEffectValue(kMobilityEffect, army.type));
    // Range takes its bonus from the range field of the effect's row; without such a row the bonus
    // is 0.
    const BuffSetting* range = countryTech.FindEffect(kRangeEffect, army.type);
    value("group_range", army.maxRange + (range ? range->range : 0));
    value("group_atk", percent(army.attack + tech.GetAddAttack(army), kAttackEffect));
    value("group_hp", percent(army.hp + tech.GetAddHP(army), kHitPointEffect));
    // The icon argument is itself a format string and needs exactly one %d, which receives the
    // type that also becomes the button's tag.
    const auto combatType = [&](const char* group, int type, const char* icon) {
        CElement* button = FindIn(FindIn(panel, group), "btn_unit_atk_tip_trigger");
        if (!button)
            return;
        button->SetTag(type);
        SetImageOf(FindIn(button, "img_icon"), FormatString(icon, type));
    };
    combatType("group_atk_type", army.attackMode, "attack_type_%d.png");
    combatType("group_def_type", army.defenseMode, "defense_type_%d.png");
    if (CElement* feats = FindIn(panel, "group_feats"))
        SetUnitFeats(feats, army.features);
}
