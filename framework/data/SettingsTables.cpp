/*
 * Loads the whole set of settings tables from one ordered list. Each entry of kTables ties a
 * logical file name to a loader of one table family; LoadTables walks the list and asks the reader
 * for each text, and LoadTable parses it as JSON or XML and hands the result to the loader. Small
 * templates give the loaders of different base classes one plain function signature, so that a
 * single array can hold them. On a first load, a loader that receives the whole set finds filled
 * only the tables listed above its own, so moving an entry can break its references.
 */
#include "framework/data/SettingsTables.h"

#include "framework/data/SettingsReport.h"
#include "utility/RapidXml.h"

#include <rapidjson/error/en.h>

namespace {

using JsonLoader = void (*)(CSettingsTables& tables, const rapidjson::Value& rows, CSettingsReport& report);
using XmlLoader = void (*)(CSettingsTables& tables, const CXmlDocument& document, const CXmlNode& root,
                           CSettingsReport& report);

// One table: its logical name and its loader; an XML table also names its root element.
struct TableLoader {
    // Passed to the reader unchanged, used as the table name in the reports made here, and listed
    // by GetTableFiles.
    const char* file = nullptr;
    // Null in a JSON row. In an XML row it is the element that LoadTable looks up before it calls
    // the loader.
    const char* xmlRoot = nullptr;
    // LoadTable tests this pointer alone and takes a row where it is null as XML. So each row sets
    // either json or xml, and an XML row sets xmlRoot too.
    JsonLoader json = nullptr;
    XmlLoader xml = nullptr;
};

// The table family that declares a loader.
template <class Member> struct LoaderFamily;
// Matches a pointer to a non-const member function that returns void, and takes the class out of
// its type. For a loader declared in CMapDefs the type is void (CMapDefs::*)(...), so Type is
// CMapDefs. The primary template has no definition, so a loader of another shape, such as one
// returning bool, does not compile.
template <class Family, class... Args> struct LoaderFamily<void (Family::*)(Args...)> {
    using Type = Family;
};
// The auto parameter accepts a pointer to a member of any class as a compile-time value; decltype
// then gives the type to match.
template <auto Loader> using FamilyOf = typename LoaderFamily<decltype(Loader)>::Type;

// The loaders of the table families, called on the whole set of tables; those that resolve
// references into other families get the tables as well. Each is called on its own family (the
// base class) rather than through the whole set, which keeps the call free of pointer casts.
template <auto Loader> void Json(CSettingsTables& tables, const rapidjson::Value& rows, CSettingsReport& report)
{
    // This implicit conversion to a base class may shift the address, since the set has several
    // bases, and the compiler does that here. Because Loader is a template argument, each instance
    // is a function of its own that fits JsonLoader and needs no stored state.
    FamilyOf<Loader>& family = tables;
    (family.*Loader)(rows, report);
}
// For loaders that take the set of tables between the rows and the report. The family and the
// tables argument are the same object, so such a loader can also reach the tables of its own
// family.
template <auto Loader>
void JsonWithTables(CSettingsTables& tables, const rapidjson::Value& rows, CSettingsReport& report)
{
    FamilyOf<Loader>& family = tables;
    (family.*Loader)(rows, tables, report);
}
// The loader gets the document as well as the root, because stepping to children and siblings goes
// through the document, as in ForEachXmlChild.
template <auto Loader>
void Xml(CSettingsTables& tables, const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report)
{
    FamilyOf<Loader>& family = tables;
    (family.*Loader)(document, root, report);
}

// In loading order: buffs before everything that carries them, country technologies before armies,
// nobility ranks and skills before generals, skills before princesses and wonders, army features
// before armies, stages before campaigns and cities, generals before products, conquests before
// their countries.
const TableLoader kTables[] = {
    {"config/def_map.xml", "maps", nullptr, &Xml<&CMapDefs::LoadMapDefs>},
    {"config/def_tacticalmap.xml", "TacticalMaps", nullptr, &Xml<&CMapDefs::LoadTacticalMapDefs>},
    {"config/def_terrainelement.xml", "Library", nullptr, &Xml<&CMapDefs::LoadTerrainElementDefs>},
    {"config/def_terraintype.xml", "terraintypes", nullptr, &Xml<&CMapDefs::LoadTerrainTypeDefs>},
    {"config/def_motion.xml", "Units", nullptr, &Xml<&CAnimationDefs::LoadMotionDefs>},
    {"config/def_effectsanim.xml", "EffectsAnimations", nullptr, &Xml<&CAnimationDefs::LoadEffectAnimDefs>},
    {"config/def_elementanim.xml", "Animations", nullptr, &Xml<&CAnimationDefs::LoadElementAnimDefs>},
    {"config/def_dialogues.xml", "dialogues", nullptr, &Xml<&CBattleDefs::LoadDialogueDefs>},
    {"config/def_mapterrain.xml", "terrains", nullptr, &Xml<&CMapDefs::LoadMapTerrainDefs>},
    {"config/def_tutorials.xml", "tutorials", nullptr, &Xml<&CBattleDefs::LoadTutorialDefs>},
    {"config/def_array.xml", "Arrays", nullptr, &Xml<&CBattleDefs::LoadArrayDef>},
    {"config/def_strength.xml", "Defs", nullptr, &Xml<&CBattleDefs::LoadStrengthDefs>},
    {"config/def_strategy.xml", "strategies", nullptr, &Xml<&CBattleDefs::LoadStrategyDefs>},
    {"json/BuffSettings.json", nullptr, &Json<&CMilitarySettings::LoadBuffSettings>, nullptr},
    {"json/CountrySettings.json", nullptr, &Json<&CCountrySettings::LoadCountrySettings>, nullptr},
    {"json/BuildingSettings.json", nullptr, &Json<&CCountrySettings::LoadBuildingSettings>, nullptr},
    {"json/FacilitySettings.json", nullptr, &Json<&CCountrySettings::LoadFacilitySettings>, nullptr},
    {"json/FortificationSettings.json", nullptr, &Json<&CMilitarySettings::LoadFortificationSettings>, nullptr},
    {"json/TechnologySettings.json", nullptr, &Json<&CCountrySettings::LoadTechSettings>, nullptr},
    {"json/CardSettings.json", nullptr, &JsonWithTables<&CCountrySettings::LoadCardSettings>, nullptr},
    {"json/EquipmentSettings.json", nullptr, &JsonWithTables<&CGeneralSettings::LoadEquipmentSettings>, nullptr},
    {"json/ItemSettings.json", nullptr, &Json<&CGeneralSettings::LoadItemSettings>, nullptr},
    {"json/DamagePercentSettings.json", nullptr, &Json<&CMilitarySettings::LoadDamagePercentSettings>, nullptr},
    {"json/CountryTechSettings.json", nullptr, &JsonWithTables<&CCountrySettings::LoadCountryTechSettings>, nullptr},
    {"json/MilitaryRankSettings.json", nullptr, &Json<&CGeneralSettings::LoadMilitaryRankSettings>, nullptr},
    {"json/NobilityRankSettings.json", nullptr, &Json<&CGeneralSettings::LoadNobilityRankSettings>, nullptr},
    {"json/SkillSettings.json", nullptr, &JsonWithTables<&CGeneralSettings::LoadSkillSettings>, nullptr},
    {"json/GeneralSettings.json", nullptr, &Json<&CGeneralSettings::LoadGeneralSettings>, nullptr},
    {"json/PrincessSettings.json", nullptr, &Json<&CGeneralSettings::LoadPrincessSettings>, nullptr},
    {"json/ArmyFeatureSettings.json", nullptr, &Json<&CMilitarySettings::LoadArmyFeatureSettings>, nullptr},
    {"json/ArmySettings.json", nullptr, &JsonWithTables<&CMilitarySettings::LoadArmySettings>, nullptr},
    {"json/ArmyLevelSettings.json", nullptr, &Json<&CMilitarySettings::LoadArmyLevelSettings>, nullptr},
    {"json/PopulationTaxSettings.json", nullptr, &Json<&CCountrySettings::LoadPopulationTaxSettings>, nullptr},
    {"json/StageSettings.json", nullptr, &Json<&CCampaignSettings::LoadStageSettings>, nullptr},
    {"json/CampaignSettings.json", nullptr, &Json<&CCampaignSettings::LoadCampaignSettings>, nullptr},
    {"json/WonderSettings.json", nullptr, &JsonWithTables<&CCountrySettings::LoadWonderSettings>, nullptr},
    {"json/CitySettings.json", nullptr, &Json<&CCampaignSettings::LoadCitySettings>, nullptr},
    {"json/ConquerSettings.json", nullptr, &Json<&CCampaignSettings::LoadConquerSettings>, nullptr},
    {"json/ConquerCountrySettings.json", nullptr, &Json<&CCampaignSettings::LoadConquerCountrySettings>, nullptr},
    {"json/ConquerPrizeSettings.json", nullptr, &Json<&CCampaignSettings::LoadConquerPrizeSettings>, nullptr},
    {"json/ConquerScoreSettings.json", nullptr, &Json<&CCampaignSettings::LoadConquerScoreSettings>, nullptr},
    {"json/ConquerEventSettings.json", nullptr, &Json<&CCampaignSettings::LoadConquerEventSettings>, nullptr},
    {"json/PaySettings.json", nullptr, &JsonWithTables<&CCampaignSettings::LoadPaySettings>, nullptr},
    {"json/AchievementSettings.json", nullptr, &Json<&CCampaignSettings::LoadAchievementSettings>, nullptr},
    {"json/MissionLevelSettings.json", nullptr, &Json<&CCampaignSettings::LoadMissionLevelSettings>, nullptr},
    {"json/MissionTypeSettings.json", nullptr, &Json<&CCampaignSettings::LoadMissionTypeSettings>, nullptr},
    {"config/ShareAPPCampaign.xml", "ShareAppCampaign", nullptr, &Xml<&CCampaignSettings::LoadShareAppCampaigns>},
};

// Takes over the text of one table. The parsed document is a local in both branches and is gone on
// return, so a loader must copy what it keeps and not hold pointers into rows or nodes.
void LoadTable(CSettingsTables& tables, const TableLoader& table, std::unique_ptr<char[]> plaintext,
               CSettingsReport& report)
{
    if (table.json) {
        rapidjson::Document document;
        // Parse gets no length and reads up to the zero byte, which is why the reader has to end
        // the text with one.
        document.Parse(plaintext.get());
        if (document.HasParseError()) {
            // Id 0 stands for the table as a whole here; the positions that ForEachSettingsRow
            // hands out start at 1.
            report.Add(table.file, 0, "is not valid JSON: %s at offset %zu",
                       rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
            return;
        }
        // Valid JSON may still have an object or a plain value as its root, so this is tested
        // before the loader is called.
        if (!document.IsArray()) {
            report.Add(table.file, 0, "is not a JSON array of rows");
            return;
        }
        table.json(tables, document, report);
        return;
    }
    CXmlDocument document;
    // The move gives the buffer away, so plaintext must not be used after this line, not even for
    // the failure report.
    if (!document.Parse(std::move(plaintext))) {
        report.Add(table.file, 0, "is not valid XML");
        return;
    }
    const CXmlNode root = document.FirstChild(table.xmlRoot);
    if (root.IsNull()) {
        report.Add(table.file, 0, "has no <%s> root element", table.xmlRoot);
        return;
    }
    table.xml(tables, document, root, report);
}

} // namespace

// Returns no result: a caller learns of failures from the report, which is added to and not
// cleared first. This function does not empty the tables either; that is the job of ReleaseTables.
void CSettingsTables::LoadTables(const SettingsTextReader& read, CSettingsReport& report)
{
    for (const TableLoader& table : kTables) {
        std::unique_ptr<char[]> plaintext = read(table.file);
        // Only this table is skipped, but loaders further down that look for its rows will miss
        // them, so one absent file can lead to more reports.
        if (!plaintext) {
            report.Add(table.file, 0, "is missing or refused; the table stays empty");
            continue;
        }
        // Moving the text lets it be freed before the next table is read, so the plaintexts do not
        // pile up.
        LoadTable(*this, table, std::move(plaintext), report);
    }
}

void CSettingsTables::ReleaseTables()
{
    // Each family is released by its qualified name, since the bare name would not say which base
    // is meant. A new family needs its own line here.
    CMapDefs::Release();
    CAnimationDefs::Release();
    CBattleDefs::Release();
    CMilitarySettings::Release();
    CCountrySettings::Release();
    CGeneralSettings::Release();
    CCampaignSettings::Release();
}

// Built from kTables, so the list always matches what LoadTables asks for, and it needs no loaded
// tables. The pointers refer to string literals and stay valid for the whole run.
std::vector<const char*> CSettingsTables::GetTableFiles()
{
    std::vector<const char*> files;
    for (const TableLoader& table : kTables) {
        files.push_back(table.file);
    }
    return files;
}
