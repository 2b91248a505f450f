/*
 * Loads dialogues, tutorials, formations, strength tables and strategies from XML rows and looks
 * them up by id or name. Most records live by value in their maps, while strategies and their
 * groups are owned by lists and the maps only point to them. Army lookups fall back from the model
 * name to a type name and then to "Default". Formation rows are checked as they load, and several
 * kinds of bad input go to the settings report. Pointers handed out by the lookups are invalid
 * after Release.
 */
#include "framework/data/BattleDefs.h"

#include "framework/data/MilitaryRecords.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/XmlRows.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Formation lists are read from at most this many characters of their attribute.
constexpr size_t kFormationListChars = 255;
// Two numbers make one x, y pair and so one soldier; twenty make ten soldiers, which also caps the
// variants of a formation.
constexpr int kSoldierNumbersMin = 2;
constexpr int kSoldierNumbersMax = 20;
constexpr int kFormationListMax = 10;

// The comma-separated integers of the text's first kFormationListChars characters, at most
// maxCount of them.
std::vector<int> FormationList(const char* text, int maxCount)
{
    // The cut is made by characters, not at a comma, so a number that straddles the limit is read
    // from its leading digits only.
    std::string_view view(text);
    view = view.substr(0, std::min(view.size(), kFormationListChars));
    std::vector<int> numbers;
    ForEachToken(view, ",", [&](std::string_view part) {
        // The part is copied into a string because atoi needs a terminating null, which a
        // string_view does not promise. Text that is not a number gives 0.
        numbers.push_back(std::atoi(std::string(part).c_str()));
        // False ends the walk once maxCount numbers are stored, so later ones are dropped without
        // a report.
        return static_cast<int>(numbers.size()) < maxCount;
    });
    return numbers;
}

// The decimal integers of a comma-separated text.
std::vector<int> IntegerList(const char* text)
{
    std::vector<int> numbers;
    ForEachToken(text, ",", [&](std::string_view part) {
        numbers.push_back(std::atoi(std::string(part).c_str()));
        return true;
    });
    return numbers;
}

// Names looked up for an army of a type when its model name has no entry.
const char* TypeName(int armyType, int lastType)
{
    // Type 1 is the first name. A caller's lastType may be at most 5, the length of this list; a
    // type outside 1 to lastType gives null, which means there is no type name to try.
    static constexpr const char* kNames[] = {"Infantry", "Cavalry", "Artillery", "Navy", "Defense"};
    return armyType >= 1 && armyType <= lastType ? kNames[armyType - 1] : nullptr;
}

// The result points into the map itself. For a map that stores pointers it would be a pointer to a
// pointer, so the strategy lookups do their own find.
template <class Map> const typename Map::mapped_type* FindIn(const Map& map, const typename Map::key_type& key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// Tries the model name, then the type name if lastType admits the type, then "Default". The result
// is null only when all of these are absent.
template <class Map> const typename Map::mapped_type* FindForArmy(const Map& map, const ArmySetting& army, int lastType)
{
    if (const auto* def = FindIn(map, army.modelName)) {
        return def;
    }
    if (const char* typeName = TypeName(army.type, lastType)) {
        if (const auto* def = FindIn(map, std::string(typeName))) {
            return def;
        }
    }
    return FindIn(map, std::string("Default"));
}

} // namespace

void CBattleDefs::LoadDialogueDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        DialogueDef dialogue;
        // A missing id reads as -1 and drops the row, whereas an id of 0 is accepted.
        dialogue.id = row.GetInt("id", -1);
        // A row without a speaker is no dialogue line.
        if (dialogue.id < 0 || row.GetString("commander", "")[0] == '\0') {
            return;
        }
        dialogue.commander = row.GetInt("commander", 1);
        dialogue.left = row.GetBool("left", false);
        dialogue.textIds = IntegerList(row.GetString("textid", ""));
        m_dialogueDefs[dialogue.id] = std::move(dialogue);
    });
}

void CBattleDefs::LoadTutorialDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        TutorialDef tutorial;
        // Unlike in the dialogue table, a missing id reads as 0 and the row is kept under that
        // key.
        tutorial.id = row.GetInt("id", 0);
        tutorial.name = row.GetString("name", "");
        tutorial.open = row.GetString("open", "");
        tutorial.pass = row.GetString("pass", "");
        tutorial.checkId = row.GetInt("checkid", 0);
        tutorial.checkCount = row.GetInt("checkcount", 0);
        tutorial.next = row.GetInt("next", 0);
        tutorial.needHq = row.GetInt("needhq", 0);
        tutorial.cityId = row.GetInt("cityid", 0);
        tutorial.stageId = row.GetInt("stageid", 0);
        tutorial.scene = row.GetString("scene", "");
        tutorial.mandatory = row.GetBool("mandatory", false);
        m_tutorialDefs[tutorial.id] = std::move(tutorial);
    });
}

void CBattleDefs::LoadArrayDef(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report)
{
    int rowNumber = 0;
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        // Counted before any check, so the number in a report is the row's position among all
        // rows, starting at 1, even after earlier rows were left out.
        ++rowNumber;
        ArrayDef formation;
        formation.name = row.GetString("name", "");
        formation.maxUnit = row.GetInt("n", 0);
        // The variants are sized by n, so zero or a negative value has to be stopped before the
        // resize below.
        if (formation.maxUnit <= 0) {
            report.Add("def_array", rowNumber, "formation \"%s\" has n %d; it must be positive, the row is left out",
                       formation.name.c_str(), formation.maxUnit);
            return;
        }
        // A soldier line places at most ten soldiers, so larger variants stay empty; the bound also
        // keeps a stray n from allocating without limit.
        if (formation.maxUnit > kSoldierNumbersMax / 2) {
            report.Add("def_array", rowNumber, "formation \"%s\" has n %d; a line places at most %d soldiers, n is cut",
                       formation.name.c_str(), formation.maxUnit, kSoldierNumbersMax / 2);
            formation.maxUnit = kSoldierNumbersMax / 2;
        }
        // All variants exist before the lines are read, so lines may come in any order. A soldier
        // count without a line keeps an empty variant.
        formation.variants.resize(static_cast<size_t>(formation.maxUnit));
        ForEachXmlChild(document, row, [&](const CXmlNode& line) {
            const char* soldier = line.GetString("soldier", "");
            if (soldier[0] == '\0') {
                return;
            }
            const std::vector<int> numbers = FormationList(soldier, kSoldierNumbersMax);
            const int count = static_cast<int>(numbers.size());
            // From here on there is at least one soldier, which keeps the index soldiers - 1 from
            // going below zero.
            if (count < kSoldierNumbersMin) {
                report.Add("def_array", rowNumber, "formation \"%s\": a soldier line holds %d numbers, not 2 to 20",
                           formation.name.c_str(), count);
                return;
            }
            // Integer division drops an odd last number: five numbers give two soldiers, and the
            // loop below takes the pairs at 0 and 2 and stops at 4.
            const int soldiers = count / 2;
            // A line for more soldiers than n has no variant to go to; it is skipped without a
            // report.
            if (soldiers > formation.maxUnit) {
                return;
            }
            ArrayVariant& variant = formation.variants[static_cast<size_t>(soldiers - 1)];
            for (int i = 0; i + 1 < count; i += 2) {
                variant.points.push_back({numbers[static_cast<size_t>(i)], numbers[static_cast<size_t>(i + 1)]});
            }
            const char* motionIdx = line.GetString("motionidx", "");
            if (motionIdx[0] != '\0') {
                const std::vector<int> indexes = FormationList(motionIdx, kFormationListMax);
                // An empty result is only reported; the line's points stay in the variant.
                if (indexes.empty()) {
                    report.Add("def_array", rowNumber, "formation \"%s\": motionidx holds no number",
                               formation.name.c_str());
                }
                variant.motionIdx.insert(variant.motionIdx.end(), indexes.begin(), indexes.end());
            }
            const char* attackDelay = line.GetString("attackdelay", "");
            if (attackDelay[0] != '\0') {
                const std::vector<int> delays = FormationList(attackDelay, kFormationListMax);
                if (delays.empty()) {
                    report.Add("def_array", rowNumber, "formation \"%s\": attackdelay holds no number",
                               formation.name.c_str());
                }
                for (const int milliseconds : delays) {
                    // The attribute is in milliseconds: 1500 is stored as 1.5. The float divisor
                    // keeps the fraction that integer division would lose.
                    variant.attackDelay.push_back(static_cast<float>(milliseconds) / 1000.0f);
                }
            }
        });
        const std::string name = formation.name;
        m_arrayDefs[name] = std::move(formation);
    });
}

void CBattleDefs::LoadStrengthDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        StrengthDef strength;
        strength.name = row.GetString("name", "");
        ForEachXmlChild(document, row, [&](const CXmlNode& step) {
            // Steps stay in document order and are not sorted by percent. The values fill
            // StrengthStep by position, so their order must follow its fields.
            strength.steps.push_back({step.GetInt("percent", 100), step.GetInt("attack", 100),
                                      step.GetInt("defense", 100), step.GetInt("count", 1)});
        });
        const std::string name = strength.name;
        m_strengthDefs[name] = std::move(strength);
    });
}

void CBattleDefs::LoadStrategyDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        // Allocated on its own so that its address stays the same while the owning list grows;
        // both maps keep that address.
        auto strategy = std::make_unique<StrategyDef>();
        strategy->id = row.GetInt("id", 0);
        strategy->group = row.GetInt("group", 0);
        strategy->name = row.GetString("name", "");
        strategy->type = row.GetString("type", "");
        strategy->chances = IntegerList(row.GetString("chance", ""));
        // Taken before the move, which leaves the unique_ptr empty.
        const StrategyDef* filed = strategy.get();
        m_strategyList.push_back(std::move(strategy));
        // A repeated id redirects the lookup to the newer strategy. The older one stays in the
        // list, so a group that points to it remains valid.
        m_strategyDefs[filed->id] = filed;
        if (filed->group > 0) {
            // A reference to the map's slot, which is null for a new group number. Assigning
            // through it below files the new group without a second lookup. Strategies with a
            // group of 0 or less belong to no group.
            StrategyGroupDef*& group = m_strategyGroupDefs[filed->group];
            if (!group) {
                m_strategyGroupList.push_back(std::make_unique<StrategyGroupDef>());
                group = m_strategyGroupList.back().get();
                group->groupId = filed->group;
            }
            group->strategies[filed->type] = filed;
        }
    });
}

void CBattleDefs::Release()
{
    m_dialogueDefs.clear();
    m_tutorialDefs.clear();
    m_arrayDefs.clear();
    m_strengthDefs.clear();
    // The maps of plain pointers are cleared before the lists that own the objects, so no map
    // points to a destroyed strategy or group along the way.
    m_strategyDefs.clear();
    m_strategyGroupDefs.clear();
    m_strategyGroupList.clear();
    m_strategyList.clear();
}

const DialogueDef* CBattleDefs::GetDialogueDef(int id) const
{
    return FindIn(m_dialogueDefs, id);
}

const TutorialDef* CBattleDefs::GetTutorialDef(int id) const
{
    return FindIn(m_tutorialDefs, id);
}

const TutorialDef* CBattleDefs::FindTutorialDef(int stageId, const std::string& scene) const
{
    // A scan over the table, as it is keyed by id and not by stage. If several tutorials share the
    // stage and scene, the first in the map's order is returned.
    for (const auto& [id, tutorial] : m_tutorialDefs) {
        if (tutorial.stageId == stageId && tutorial.scene == scene) {
            return &tutorial;
        }
    }
    return nullptr;
}

const ArrayDef* CBattleDefs::GetArrayDef(const std::string& name) const
{
    return FindIn(m_arrayDefs, name);
}

const ArrayDef* CBattleDefs::GetArmyArrayDef(const ArmySetting& army) const
{
    // Formations have names for the three land types only.
    return FindForArmy(m_arrayDefs, army, 3);
}

const StrengthDef* CBattleDefs::GetStrengthDef(const std::string& name) const
{
    return FindIn(m_strengthDefs, name);
}

const StrengthDef* CBattleDefs::GetArmyStrengthDef(const ArmySetting& army) const
{
    // All five type names count here: an army of type 4 without an entry for its model tries
    // "Navy" before "Default".
    return FindForArmy(m_strengthDefs, army, 5);
}

const StrategyDef* CBattleDefs::GetStrategyDef(int id) const
{
    const auto found = m_strategyDefs.find(id);
    // The map already holds a pointer, so it is returned as it is; the strategy itself belongs to
    // m_strategyList.
    return found == m_strategyDefs.end() ? nullptr : found->second;
}

const StrategyGroupDef* CBattleDefs::GetStrategyGroupDef(int groupId) const
{
    // A group exists only if at least one loaded strategy named it, so a group found here has at
    // least one strategy in it.
    const auto found = m_strategyGroupDefs.find(groupId);
    return found == m_strategyGroupDefs.end() ? nullptr : found->second;
}
