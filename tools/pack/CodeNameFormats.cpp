/*
 * Holds a table of the printf-style names the game's code builds, such as flag_%d.png or item_%d,
 * and works out from the settings and the bundle's battles which arguments can fill them. From a
 * format and its source file FindCodeNameFormat gives the entry; the entry's arguments function,
 * given the NameSources, gives the argument lists; FillNameFormat turns one list into a finished
 * name. An entry also says whether that name is a text, a picture with the places to look it up,
 * or not checked. The set helpers remove duplicates before Numbers or UnitIcons builds the lists.
 */
#include "tools/pack/CodeNameFormats.h"

#include "framework/battle/file/BattleBody.h"
#include "framework/data/SettingsTables.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

namespace {

// The game's fixed kinds, named here as the code that builds the names uses them.
constexpr int kBuildingTypeWonder = 4;
constexpr int kBuildingTypeTemple = 5;
constexpr int kBuildingTypeCity = 9;
constexpr int kFacilityCityCentre = 7;
constexpr int kFirstFacilityBuild = 5; // facility types from here show their build picture
// Army types below this one get a unit_desc_ text asked for by army id; types from 6 upwards are
// left out there.
constexpr int kArmyTypeFirstFacility = 6;

using Arguments = std::vector<NameArguments>;

// Makes one argument list per number, each for a format with a single %d: {2, 5} becomes two
// lists, and item_%d then gives item_2 and item_5. The text part stays at its default because %d
// does not read it. The set has already removed duplicates and put the numbers in ascending order.
Arguments Numbers(const std::set<int>& numbers)
{
    Arguments arguments;
    for (int number : numbers)
        arguments.push_back({{number, {}}});
    return arguments;
}

// Both ends belong to the range: Span(0, 4) gives five argument lists and Span(1, 2) gives two. A
// first number above the last gives none. It serves formats whose numbers are fixed in the code
// and come from no settings table.
Arguments Span(int first, int last)
{
    Arguments arguments;
    for (int number = first; number <= last; ++number)
        arguments.push_back({{number, {}}});
    return arguments;
}

// The values of the records of an index (id -> record) or a list of records; a level list may
// hold holes.
template <class Records, class Value> std::set<int> Collect(const Records& records, Value value)
{
    // The callback receives the set itself and not a place for one result, so it can add nothing
    // for a record (a filter), one value, or several, as GeneralSkillTypes does with a general's
    // skills.
    std::set<int> values;
    for (const auto& entry : records) {
        // The choice is made at compile time: an entry with a member called second is taken as an
        // index pair and its record is dereferenced directly. A list entry is tested first, so
        // that the holes in a list are skipped.
        if constexpr (requires { entry.second; })
            value(*entry.second, values);
        else if (entry)
            value(*entry, values);
    }
    return values;
}

// The generic lambda lets this work for any record type with an id member, whether its container
// is an index or a list.
template <class Records> std::set<int> Ids(const Records& records)
{
    return Collect(records, [](const auto& record, std::set<int>& out) { out.insert(record.id); });
}

std::set<int> ArmyFeatureIds(const NameSources& s)
{
    return Ids(s.settings.GetArmyFeatureSettings());
}

std::set<int> ItemIds(const NameSources& s)
{
    return Ids(s.settings.GetItemSettings());
}

std::set<int> CountryTechLevels(const NameSources& s)
{
    return Collect(s.settings.GetCountryTechSettings(),
                   [](const CountryTechSetting& tech, std::set<int>& out) { out.insert(tech.level); });
}

std::set<int> BuildingTypes(const NameSources& s)
{
    return Collect(s.settings.GetBuildingSettings(),
                   [](const BuildingSetting& building, std::set<int>& out) { out.insert(building.type); });
}

// Levels are taken from buildings of type 9 alone. A city at level 3 gives 3, which fills both
// mcity_lv%d.png and city_lv%d.png, while a level that just another building type reaches asks for
// no city picture.
std::set<int> CityLevels(const NameSources& s)
{
    return Collect(s.settings.GetBuildingSettings(), [](const BuildingSetting& building, std::set<int>& out) {
        if (building.type == kBuildingTypeCity)
            out.insert(building.level);
    });
}

std::set<int> FacilityTypes(const NameSources& s)
{
    return Collect(s.settings.GetFacilitySettings(),
                   [](const FacilitySetting& facility, std::set<int>& out) { out.insert(facility.type); });
}

// A city of no particular style looks like those of the first.
std::set<int> CityStyles(const NameSources& s)
{
    // Styles 0 and 1 both give 1, and a style of 2 stays 2. Without the lower bound a country with
    // style 0 would ask for facility_7_0.png.
    return Collect(s.settings.GetCountrySettings(),
                   [](const CountrySetting& country, std::set<int>& out) { out.insert(std::max(1, country.style)); });
}

// Works on its own copy of the set, so the caller's values stay as they were. Erasing a number
// that is absent does nothing, so the exclusions need not occur in the settings: {4, 5, 6, 9}
// without 4, 5 and 9 leaves {6}, and so does {6}.
std::set<int> Without(std::set<int> values, std::initializer_list<int> left)
{
    for (int value : left)
        values.erase(value);
    return values;
}

// The test is a plain function pointer, so a lambda passed here cannot capture anything; it has to
// rely on constants such as kFirstFacilityBuild.
std::set<int> Where(const std::set<int>& values, bool (*keep)(int))
{
    std::set<int> kept;
    // The input is ascending, so the end of the new set is the right insertion hint for each kept
    // value.
    std::copy_if(values.begin(), values.end(), std::inserter(kept, kept.end()), keep);
    return kept;
}

// Cards and country technologies share the buff_desc_ texts, so their types are merged in one set
// and a type used by both is asked for once. A card may have no buff and then adds nothing; a
// technology can add several.
std::set<int> BuffTypesOfCardsAndTechnologies(const NameSources& s)
{
    std::set<int> types = Collect(s.settings.GetCardSettings(), [](const CardSetting& card, std::set<int>& out) {
        if (card.buff)
            out.insert(card.buff->type);
    });
    for (const auto& [id, tech] : s.settings.GetCountryTechSettings()) {
        for (const BuffSetting* buff : tech->buffs)
            types.insert(buff->type);
    }
    return types;
}

// Collects the type of a skill and not its id, so different skill records with the same type lead
// to one picture and one text. A general without skills adds nothing.
std::set<int> GeneralSkillTypes(const NameSources& s)
{
    return Collect(s.settings.GetGeneralList(), [](const GeneralSetting& general, std::set<int>& out) {
        for (const SkillSetting* skill : general.skills)
            out.insert(skill->type);
    });
}

// A general's starting rank is added to the ranks of the table, because a general can name a rank
// for which the table has no record. With table levels 1 to 3 and a general starting at 0, the
// result is 0 to 3.
std::set<int> MilitaryRanks(const NameSources& s)
{
    std::set<int> ranks = Collect(s.settings.GetMilitaryRankSettings(),
                                  [](const MilitaryRankSetting& rank, std::set<int>& out) { out.insert(rank.level); });
    for (const GeneralSetting* general : s.settings.GetGeneralList())
        ranks.insert(general->initMilitary);
    return ranks;
}

std::set<int> NobilityTitles(const NameSources& s)
{
    return Collect(s.settings.GetNobilityRankSettings(), [](const NobilityRankSetting& rank, std::set<int>& out) {
        out.insert(rank.titleOfNobility);
    });
}

// The dialogue records are held by value in their index, so Collect, which dereferences the mapped
// value, does not fit here. A line used by several dialogues is kept once.
std::set<int> DialogueLines(const NameSources& s)
{
    std::set<int> lines;
    for (const auto& [id, dialogue] : s.settings.GetDialogueDefs())
        lines.insert(dialogue.textIds.begin(), dialogue.textIds.end());
    return lines;
}

// The names of the cities a conquest's war report can say were taken.
std::set<int> BattleCityNames(const NameSources& s)
{
    std::set<int> names;
    for (const CBattleBody& battle : s.battles) {
        for (const AreaStateRecord& area : battle.areaStates) {
            // An index of 0 or below means that the area has no city name of its own, so no
            // battle_cityname_ text is asked for. The indexes come from the bundle's battle bodies
            // and not from the settings, so a battle that could not be parsed adds none.
            if (area.cityNameIndex > 0)
                names.insert(area.cityNameIndex);
        }
    }
    return names;
}

// The order of the two arguments follows the formats, text first and number second: a conquest
// with id 3 gives image/bg/conquest3.png, lbl_victory_conquest_3 and title_victory_conquest_3. The
// 0 beside the word is a filler, as %s reads the text part. Conquests and campaigns may share an
// id, since the word keeps their names apart.
Arguments VictoryStories(const NameSources& s)
{
    Arguments stories;
    for (int id : Ids(s.settings.GetConquerList()))
        stories.push_back({{0, "conquest"}, {id, {}}});
    for (int id : Ids(s.settings.GetCampaignList()))
        stories.push_back({{0, "campaign"}, {id, {}}});
    return stories;
}

// The photo fills a %s, so the number part is a filler. No set lies between, so generals who share
// a photo give the same argument list more than once.
Arguments Photos(const NameSources& s)
{
    Arguments photos;
    for (const GeneralSetting* general : s.settings.GetGeneralList())
        photos.push_back({{0, general->photo}});
    return photos;
}

// The format unit_icon_%d%d.png takes type and then quality with nothing between them. An army of
// type 2 and quality 3 gives unit_icon_23.png when byQuality is true; otherwise the second number
// is fixed at 1 and the result is unit_icon_21.png.
Arguments UnitIcons(const NameSources& s, bool byQuality)
{
    // Pairs are gathered in a set because many armies can share a type and quality, and with the
    // quality fixed at 1 those of one type fall together.
    std::set<std::pair<int, int>> icons;
    for (const auto& [id, army] : s.settings.GetArmySettings())
        icons.emplace(army->type, byQuality ? army->quality : 1);
    Arguments arguments;
    for (const auto& [type, quality] : icons)
        arguments.push_back({{type, {}}, {quality, {}}});
    return arguments;
}

// The null file makes the entry apply to the format in whichever source file it occurs. A text
// needs no picture sources, so that list stays empty.
CodeNameFormat Text(const char* format, Arguments (*arguments)(const NameSources&), const char* why)
{
    return {format, nullptr, NameUse::Text, {}, arguments, why};
}

// The feats the conquests' achievement lists name.
Arguments ConquestAchievementParameters(const NameSources& s)
{
    // The link runs through the achievement type: the conquests give the types in use, and the
    // achievements of those types give the parameters. If a conquest names type 2 and achievements
    // of type 2 have the parameters 5 and 8, the names are conqueststar_5 and conqueststar_8; an
    // achievement of a type that no conquest names is ignored.
    std::set<int> types;
    for (const auto* conquest : s.settings.GetConquerList())
        types.insert(conquest->achievementType);
    std::set<int> parameters;
    for (const AchievementSetting* achievement : s.settings.GetAchievementSettings()) {
        if (types.count(achievement->type))
            parameters.insert(achievement->parameter);
    }
    return Numbers(parameters);
}

// A field of every country medal: the equipment made from items, never sold in the shop.
std::set<int> CountryMedals(const NameSources& s, int EquipmentSetting::*field)
{
    // The member pointer lets one filter serve two formats: with &EquipmentSetting::id it gives
    // the numbers for medalname_%d, with &EquipmentSetting::effectSkillType those for
    // EffectSkillType_%d. Medals with the same effect therefore ask for one effect text.
    std::set<int> values;
    for (const EquipmentSetting* piece : s.settings.GetEquipmentList()) {
        // Both conditions must hold: a piece that the shop sells is left out even when it has an
        // item change, and so is an unsold piece whose item change is empty.
        if (!piece->inShop && !piece->itemChange.empty())
            values.insert(piece->*field);
    }
    return values;
}

// Like Text, this entry applies in whichever file the format occurs. The sources say where the
// picture is looked up, since the same name may be in the GUI's catalogue and absent from the
// battle map's atlas.
CodeNameFormat Picture(const char* format, std::vector<PictureSource> sources,
                       Arguments (*arguments)(const NameSources&), const char* why)
{
    return {format, nullptr, NameUse::Picture, std::move(sources), arguments, why};
}

// Ties the entry to one source file, for a format that takes its pictures from another place or
// fills them with other numbers there. The path is compared as an ending, so it is written with
// forward slashes and without what precedes it.
CodeNameFormat PictureOf(const char* file, const char* format, std::vector<PictureSource> sources,
                         Arguments (*arguments)(const NameSources&), const char* why)
{
    return {format, file, NameUse::Picture, std::move(sources), arguments, why};
}

// Keeps a format known without asking for its names, so that FindCodeNameFormat can tell it from
// one that has no entry. The arguments function is null, so the use must be tested before that
// function is called.
CodeNameFormat NotChecked(const char* format, const char* why)
{
    return {format, nullptr, NameUse::NotChecked, {}, nullptr, why};
}

// One flag selects the attack or the defence mode of the army records. The lambda captures it,
// which Collect allows because its callback type is a template parameter.
std::set<int> ArmyModes(const NameSources& s, bool attack)
{
    return Collect(s.settings.GetArmySettings(), [attack](const ArmySetting& army, std::set<int>& out) {
        out.insert(attack ? army.attackMode : army.defenseMode);
    });
}

// The modes the damage table names: the rows of a combat type's tip.
std::set<int> DamageModes(const NameSources& s, bool attack)
{
    return s.settings.GetDamageModes(attack);
}

std::set<int> TechTypes(const NameSources& s)
{
    return Collect(s.settings.GetTechSettings(), [](const TechSetting& t, std::set<int>& out) { out.insert(t.type); });
}

// The first set is taken by value and grown, the second is just read, so neither of the caller's
// sets changes. A number in both occurs once in the result: {1, 2} and {2, 7} give {1, 2, 7}.
std::set<int> Union(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The general's page and its upgrades.
std::set<int> GeneralArmyTypes(const NameSources& s)
{
    return Collect(s.settings.GetGeneralList(),
                   [](const GeneralSetting& general, std::set<int>& out) { out.insert(general.armyType); });
}

// These names fill the %s of intro_%s, so the text key of a general ends in his eName and not in
// his id. The number part is a filler.
Arguments GeneralNames(const NameSources& s)
{
    Arguments names;
    for (const GeneralSetting* general : s.settings.GetGeneralList())
        names.push_back({{0, general->eName}});
    return names;
}

// Entries are matched by their exact format, so building_%d.png and building_%d are two different
// names with different uses. The same format may be listed again for a particular file through
// PictureOf. The lambdas capture nothing, because an entry holds a plain function pointer that is
// called later with the sources; an unnamed parameter marks a range that does not depend on the
// settings.
std::vector<CodeNameFormat> MakeFormats()
{
    using S = const NameSources&;
    const std::vector<PictureSource> kGui{PictureSource::Gui};
    const std::vector<PictureSource> kTexture{PictureSource::Texture};
    return {
        // Pictures of the GUI's catalogue.
        Picture("feat_%d.png", kGui, [](S s) { return Numbers(ArmyFeatureIds(s)); }, "every army feature"),
        Picture("bg_general_name_%d.png", kGui,
                [](S s) {
                    // Many generals share a grade, so their qualities go through a set and one
                    // background is asked for per grade in use.
                    return Numbers(Collect(s.settings.GetGeneralList(),
                                           [](const GeneralSetting& g, std::set<int>& out) { out.insert(g.quality); }));
                },
                "every general's grade"),
        Picture("icon_armytype_%d.png", kGui,
                [](S s) {
                    return Numbers(Collect(s.settings.GetGeneralList(),
                                           [](const GeneralSetting& g, std::set<int>& out) { out.insert(g.armyType); }));
                },
                "every general's army type"),
        Picture("Equipment_%d.png", kGui,
                [](S s) { return Numbers(Union(ItemIds(s), Ids(s.settings.GetEquipmentList()))); },
                "every item a reward or the bank shows, and every piece of equipment"),
        Picture("area_city_%d.png", kGui, [](S) { return Span(1, 2); }, "a city in its two looks"),
        Picture("icon_tech_%d.png", kGui,
                [](S s) {
                    // The picture follows the technology's icon field, while the texts techname_%d
                    // and tech_des_%d follow its type. Technologies may thus share a picture and
                    // still need texts of their own.
                    return Numbers(Collect(s.settings.GetTechSettings(),
                                           [](const TechSetting& t, std::set<int>& out) { out.insert(t.icon); }));
                },
                "every headquarters technology's icon"),
        Picture("tech_tab_%d.png", kGui, [](S) { return Span(0, 4); }, "the five technology categories"),
        Picture("tech_tab_sel_%d.png", kGui, [](S) { return Span(0, 4); }, "the five technology categories"),
        Picture("tech_c%d_%d.png", kGui,
                [](S) {
                    // Category comes first and column second, as in the format. Categories 0 to 3
                    // have three headings and category 4 has two, which makes 14 pictures, from
                    // tech_c0_0.png to tech_c4_1.png.
                    Arguments headings;
                    for (int category = 0; category <= 4; ++category) {
                        // The last category's third column shows its second heading.
                        for (int column = 0; column < (category == 4 ? 2 : 3); ++column)
                            headings.push_back({{category, {}}, {column, {}}});
                    }
                    return headings;
                },
                "the column headings of each technology category"),
        Picture("lv_num_%d.png", kGui,
                [](S s) {
                    // This takes the level of the princess records, while the portrait and the
                    // texts take their type. Two princesses at level 3 ask for one lv_num_3.png.
                    return Numbers(Collect(s.settings.GetPrincessList(),
                                           [](const PrincessSetting& p, std::set<int>& out) { out.insert(p.level); }));
                },
                "every level of a princess"),
        Picture("area_temple_%d.png", kGui, [](S) { return Span(1, 2); }, "a temple in its two looks"),
        Picture("bg_tech_%d.png", kGui, [](S s) { return Numbers(CountryTechLevels(s)); }, "every research tier"),
        Picture("tech_level_%d.png", kGui, [](S s) { return Numbers(CountryTechLevels(s)); }, "every research tier"),
        Picture("building_%d.png", kGui,
                [](S s) {
                    // Types 4, 5 and 9 are removed because their pictures have other names: a
                    // temple is asked for as building_5_1.png and building_5_2.png, so
                    // building_5.png is not needed. A new type in the settings asks for its
                    // picture here without a change to the table, unless it is added to this list.
                    return Numbers(Without(BuildingTypes(s), {kBuildingTypeWonder, kBuildingTypeTemple,
                                                              kBuildingTypeCity}));
                },
                "every structure the build list offers; wonders and temples have their own"),
        Picture("building_%d_%d.png", kGui,
                [](S) { return Arguments{{{kBuildingTypeTemple, {}}, {1, {}}}, {{kBuildingTypeTemple, {}}, {2, {}}}}; },
                "the temple in its two looks"),
        Picture("facility_%d.png", kGui,
                [](S s) { return Numbers(Where(FacilityTypes(s), [](int type) { return type < kFirstFacilityBuild; })); },
                "the facilities shown by their own picture"),
        Picture("facility_build_%d.png", kGui,
                [](S s) {
                    // Together with the facility_%d.png entry this splits the facility types at 5.
                    // Of the types 3, 5 and 7, type 3 needs facility_3.png and type 5 needs
                    // facility_build_5.png; type 7 passes the lower bound and must be excluded by
                    // name, because its pictures also carry the style, as in
                    // facility_build_7_1.png.
                    return Numbers(Where(FacilityTypes(s), [](int type) {
                        return type >= kFirstFacilityBuild && type != kFacilityCityCentre;
                    }));
                },
                "the facilities shown by their build picture; the city centre has one by style"),
        Picture("facility_7_%d.png", kGui, [](S s) { return Numbers(CityStyles(s)); }, "the city centre by style"),
        Picture("facility_build_7_%d.png", kGui, [](S s) { return Numbers(CityStyles(s)); },
                "the city centre by style"),
        Picture("flag_%d.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetCountrySettings())); },
                "every country"),
        Picture("fortification_%d.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetFortificationSettings())); },
                "every fortification"),
        Picture("icon_grade_%db.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetConquerPrizeList())); },
                "every grade of a won conquest"),
        Picture("mil_rank_%d.png", kGui, [](S s) { return Numbers(MilitaryRanks(s)); },
                "every military rank, and each general's first"),
        Picture("nob_rank_%d.png", kGui, [](S s) { return Numbers(NobilityTitles(s)); }, "every title of nobility"),
        Picture("tactic_%d.png", kGui,
                [](S s) {
                    // Cards are grouped by type, so cards of one type share a tactic picture
                    // whatever their ids are.
                    return Numbers(Collect(s.settings.GetCardSettings(),
                                           [](const CardSetting& card, std::set<int>& out) { out.insert(card.type); }));
                },
                "every card kind"),
        Picture("unit_%d.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetArmySettings())); }, "every army"),
        Picture("unit_icon_%d%d.png", kGui, [](S s) { return UnitIcons(s, true); },
                "every army's type and quality"),
        PictureOf("framework/mapview/CommonRes.cpp", "unit_icon_%d%d.png", {PictureSource::BattleMap},
                  [](S s) { return UnitIcons(s, false); }, "the mark of every army type on the map"),
        Picture("attack_type_%d.png", kGui,
                [](S s) { return Numbers(Without(ArmyModes(s, true), {0})); },
                "every attack mode of an army; mode 0 (none) shows no type"),
        Picture("defense_type_%d.png", kGui, [](S s) { return Numbers(ArmyModes(s, false)); },
                "every defence mode of an army"),
        Picture("wonder_%d.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetWonderSettings())); }, "every wonder"),
        Picture("mcity_lv%d.png", kGui, [](S s) { return Numbers(CityLevels(s)); }, "every level of a capital"),
        Picture("city_lv%d.png", kGui, [](S s) { return Numbers(CityLevels(s)); }, "every level of a city"),
        Picture("area_icon_%d.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetCampaignList())); },
                "every campaign on the world map"),
        Picture("area_icon_%dw.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetCampaignList())); },
                "every campaign's badge on the load button and its stages' rows"),
        Picture("dm_city_%d.png", kGui,
                [](S s) {
                    return Numbers(Collect(s.settings.GetCityList(), [](const CitySetting& city, std::set<int>& out) {
                        // Integer division drops the last digit of the function type: 21 and 25
                        // both ask for dm_city_2.png, and values from 0 to 9 ask for
                        // dm_city_0.png.
                        out.insert(city.functionType / 10);
                    }));
                },
                "every city of the domination map by its function"),
        // Whole textures.
        Picture("image/generalphoto/%s.png", kTexture, Photos, "every general's photo"),
        Picture("image/illustrations/conquest_%d.png", kTexture,
                [](S s) { return Numbers(Ids(s.settings.GetConquerList())); }, "every conquest"),
        Picture("image/conquest_%d.png", kTexture, [](S s) { return Numbers(Ids(s.settings.GetConquerList())); },
                "every conquest"),
        Picture("image/princess/Princess_%d.png", kTexture,
                [](S s) {
                    // The portrait is numbered by type, so records of one princess type at
                    // different levels ask for the same file.
                    return Numbers(Collect(s.settings.GetPrincessList(),
                                           [](const PrincessSetting& p, std::set<int>& out) { out.insert(p.type); }));
                },
                "every princess"),
        Picture("image/bg/event_%d.png", kTexture,
                [](S s) {
                    // The picture is numbered by the record's event field, whereas the
                    // conquest_event_%d texts are numbered by the record's id, so two events can
                    // share a picture and differ in their texts.
                    return Numbers(Collect(s.settings.GetConquerEventSettings(),
                                           [](const ConquerEventSetting& e, std::set<int>& out) { out.insert(e.event); }));
                },
                "every conquest event's picture"),
        Picture("image/bg/%s%d.png", kTexture, VictoryStories, "the story of every conquest and campaign"),
        Picture("image/purchase/%d.png", kTexture,
                [](S s) {
                    return Numbers(Collect(s.settings.GetPayList(), [](const PaySetting& pay, std::set<int>& out) {
                        // The shop's medal offers and packs show a picture; generals show their photo.
                        const bool pack = !pay.prizeItems.empty() || pay.dailyMedals > 0;
                        // An offer with a seat above 0 asks for no picture. Otherwise a pack
                        // counts even if it also grants a general, and an offer that is no pack
                        // needs medals and no general: 100 medals with general 0 is included, 100
                        // medals with general 7 is not, and general 7 together with prize items
                        // is.
                        if (pay.seat <= 0 && (pack || (pay.prizeGeneralId == 0 && pay.medals != 0)))
                            out.insert(pay.id);
                    }));
                },
                "every medal offer and pack of the shop"),
        Picture("map%d_mask.png", kTexture,
                [](S s) {
                    // The list follows the order of the map definitions. A map with id 3 asks for
                    // the texture map3_mask.png directly under the bundle folder, since the format
                    // has no subfolder.
                    Arguments maps;
                    for (const auto& map : s.settings.GetMapDefs())
                        maps.push_back({{map->id, {}}});
                    return maps;
                },
                "every battle map's selection mask"),
        // Texts.
        Text("buff_desc_%d", [](S s) { return Numbers(BuffTypesOfCardsAndTechnologies(s)); },
             "every effect of a card or a country technology"),
        Text("feat_name_%d", [](S s) { return Numbers(ArmyFeatureIds(s)); }, "every army feature"),
        Text("feat_desc_%d", [](S s) { return Numbers(ArmyFeatureIds(s)); }, "every army feature"),
        Text("fort_desc_%d", [](S s) { return Numbers(Ids(s.settings.GetFortificationSettings())); },
             "every fortification"),
        Text("building_desc_%d", [](S s) { return Numbers(Without(BuildingTypes(s), {kBuildingTypeCity})); },
             "every structure the build list offers"),
        Text("unit_desc_%d",
             [](S s) {
                 return Numbers(Collect(s.settings.GetArmySettings(), [](const ArmySetting& army, std::set<int>& out) {
                     // The army type decides whether a text is needed, while the army id numbers
                     // it. An army with id 12 and type 3 asks for unit_desc_12; one with type 6 or
                     // more asks for nothing.
                     if (army.type < kArmyTypeFirstFacility)
                         out.insert(army.id);
                 }));
             },
             "every army a city recruits"),
        Text("skill_desc_%d", [](S s) { return Numbers(GeneralSkillTypes(s)); }, "every skill of a general"),
        Text("princess_desc_%d",
             [](S s) {
                 // The description belongs to the princess type, the same number that fills
                 // princess_%d and her portrait, so a record that differs in level alone needs no
                 // text of its own.
                 return Numbers(Collect(s.settings.GetPrincessList(),
                                        [](const PrincessSetting& p, std::set<int>& out) { out.insert(p.type); }));
             },
             "every princess"),
        Text("equip_desc_%d", [](S s) { return Numbers(Ids(s.settings.GetEquipmentList())); }, "every equipment"),
        Text("item_%d", [](S s) { return Numbers(ItemIds(s)); }, "every item a reward shows"),
        Text("equip_%d", [](S s) { return Numbers(Ids(s.settings.GetEquipmentList())); }, "every equipment"),
        Text("techname_%d", [](S s) { return Numbers(TechTypes(s)); }, "every headquarters technology"),
        Text("tech_des_%d", [](S s) { return Numbers(TechTypes(s)); }, "every headquarters technology"),
        Text("tech_upgrade_des_%d", [](S s) { return Numbers(TechTypes(s)); }, "every headquarters technology"),
        Text("tech_category_%d", [](S) { return Span(0, 4); }, "the five technology categories"),
        Text("scenario_%d",
             [](S s) {
                 // The required scenario is read from the technology and not from the campaign
                 // list, so a number that no campaign has would still be asked for. Technologies
                 // waiting for the same scenario share one text.
                 return Numbers(Collect(s.settings.GetTechSettings(), [](const TechSetting& t, std::set<int>& out) {
                     out.insert(t.needScenarioId);
                 }));
             },
             "every campaign a technology waits for"),
        Text("equip_info_%d", [](S s) { return Numbers(Ids(s.settings.GetEquipmentList())); }, "every equipment"),
        Text("princess_%d",
             [](S s) {
                 return Numbers(Collect(s.settings.GetPrincessList(),
                                        [](const PrincessSetting& p, std::set<int>& out) { out.insert(p.type); }));
             },
             "every princess by her group"),
        Text("item_info_%d", [](S s) { return Numbers(ItemIds(s)); }, "every item a reward or the bank shows"),
        Text("campaign_name_%d", [](S s) { return Numbers(Ids(s.settings.GetCampaignList())); }, "every campaign"),
        Text("stage_name_%d", [](S s) { return Numbers(Ids(s.settings.GetStageSettings())); }, "every stage"),
        Text("stage_intro_%d", [](S s) { return Numbers(Ids(s.settings.GetStageSettings())); }, "every stage"),
        Text("city_name_%d", [](S s) { return Numbers(Ids(s.settings.GetCityList())); },
             "every city of the domination map"),
        Text("conquest_event_%d", [](S s) { return Numbers(Ids(s.settings.GetConquerEventSettings())); },
             "every conquest event"),
        Text("conquest_event_desc_%d", [](S s) { return Numbers(Ids(s.settings.GetConquerEventSettings())); },
             "every conquest event"),
        Text("conquest_event_effect_%d",
             [](S s) {
                 return Numbers(Collect(s.settings.GetConquerEventSettings(),
                                        [](const ConquerEventSetting& e, std::set<int>& out) {
                                            // Type 0 stands for no effect and has no text. Events
                                            // of types 0, 2 and 2 ask for conquest_event_effect_2
                                            // alone, while their names and descriptions are still
                                            // asked for by id.
                                            if (e.type != 0)
                                                out.insert(e.type);
                                        }));
             },
             "every kind of a conquest event's effect"),
        Text("facility_%d_build_tip", [](S s) { return Numbers(FacilityTypes(s)); }, "every facility"),
        Text("facility_%d_upgrade_tip", [](S s) { return Numbers(FacilityTypes(s)); }, "every facility"),
        Text("facility_%d_upgrade_desc", [](S s) { return Numbers(Without(FacilityTypes(s), {kFacilityCityCentre})); },
             "every facility but the city centre, whose rows are the city's"),
        Text("wonder_%d", [](S s) { return Numbers(Ids(s.settings.GetWonderSettings())); }, "every wonder"),
        Text("wonder_desc_%d", [](S s) { return Numbers(Ids(s.settings.GetWonderSettings())); }, "every wonder"),
        Text("nobility_%d", [](S s) { return Numbers(NobilityTitles(s)); }, "every title of nobility"),
        Text("dialogue_%d", [](S s) { return Numbers(DialogueLines(s)); }, "every line of a dialogue"),
        Text("battle_cityname_%03d", [](S s) { return Numbers(BattleCityNames(s)); },
             "every named city of the bundle's battles"),
        Text("lbl_victory_%s_%d", VictoryStories, "the story of every conquest and campaign"),
        Text("title_victory_%s_%d", VictoryStories, "the story of every conquest and campaign"),
        Text("unit_atk_%d", [](S s) { return Numbers(Union(ArmyModes(s, true), DamageModes(s, true))); },
             "every attack mode, the title of its tip"),
        Text("unit_def_%d", [](S s) { return Numbers(Union(ArmyModes(s, false), DamageModes(s, false))); },
             "every defence mode, the title of its tip"),
        Text("unit_atk_%d_desc", [](S s) { return Numbers(DamageModes(s, true)); },
             "every attack mode of the damage table, a row of a defence mode's tip"),
        Text("unit_def_%d_desc", [](S s) { return Numbers(DamageModes(s, false)); },
             "every defence mode of the damage table, a row of an attack mode's tip"),
        // The general's page and its upgrades.
        PictureOf("framework/scenes/headquarters/SceneGeneralInfo.cpp", "Equipment_%d.png", kGui,
                  [](S s) { return Numbers(Ids(s.settings.GetEquipmentList())); }, "every equipment a general wears"),
        PictureOf("framework/scenes/headquarters/SceneMountEquip.cpp", "Equipment_%d.png", kGui,
                  [](S s) { return Numbers(Ids(s.settings.GetEquipmentList())); }, "every equipment of the bank"),
        Picture("Skill_%d.png", kGui, [](S s) { return Numbers(GeneralSkillTypes(s)); }, "every skill of a general"),
        Picture("prop_exattack_plus_%d.png", kGui, [](S s) { return Numbers(GeneralArmyTypes(s)); },
                "every general's army type"),
        Picture("battle_ability_%d.png", kGui, [](S s) { return Numbers(GeneralArmyTypes(s)); },
                "every general's army type"),
        Picture("upgrade_rank_%d.png", kGui, [](S s) { return Numbers(MilitaryRanks(s)); }, "every military rank"),
        Picture("upgrade_nobility_%d.png", kGui, [](S s) { return Numbers(NobilityTitles(s)); },
                "every title of nobility"),
        Picture("flag_nobility_%d.png", kGui, [](S s) { return Numbers(NobilityTitles(s)); }, "every title of nobility"),
        Text("skill_%d", [](S s) { return Numbers(GeneralSkillTypes(s)); }, "every skill of a general"),
        Text("battle_ability_%d", [](S s) { return Numbers(GeneralArmyTypes(s)); }, "every general's army type"),
        Text("prop_exattack_plus_%d", [](S s) { return Numbers(GeneralArmyTypes(s)); }, "every general's army type"),
        Text("general_rank_%d", [](S s) { return Numbers(MilitaryRanks(s)); }, "every military rank"),
        Text("equip_%d", [](S s) { return Numbers(Ids(s.settings.GetEquipmentList())); }, "every equipment"),
        Text("equip_info_%d", [](S s) { return Numbers(Ids(s.settings.GetEquipmentList())); }, "every equipment"),
        Text("intro_%s", GeneralNames, "every general's introduction"),
        NotChecked("tpl_general_rank_%d", "a control of a layout"),
        NotChecked("gb_general_rank_%d", "a control of a layout"),
        NotChecked("nobility_star_%d", "a control of a layout"),
        NotChecked("img_selected_%d", "a control of a layout"),
        // Texts whose numbers are the code's own.
        Text("city_upgrade_%d", [](S) { return Span(0, 4); }, "the five rows of a city's next level"),
        Text("conquest_agreement_%d", [](S) { return Span(1, 2); }, "a camp allied (1) or opposed (2) to the player"),
        Text("tips_%d", [](S) { return Span(1, 22); }, "the 22 tips of the loading and help screens"),
        Text("star_condition_%d", [](S) { return Span(0, 22); }, "every kind of star condition, 0..22"),
        Text("record_type_%d", [](S) { return Span(1, 4); }, "every kind of a war report's action"),
        Text("record_season_%d", [](S) { return Span(1, 4); }, "the four seasons of the war report"),
        // Names that are no text or picture the player sees, or whose numbers no table gives.
        NotChecked("conquest_%d", "stands in for a conquest that the settings lack"),
        NotChecked("country_%d", "stands in for a country that the settings lack"),
        NotChecked("group_condition_%d", "a control of a layout"),
        NotChecked("group_feat_%d", "a control of a layout"),
        NotChecked("group_level_%d", "a control of a layout"),
        NotChecked("group_star_%d", "a control of a layout"),
        NotChecked("star_%d", "a control of a layout"),
        NotChecked("btn_%d", "a control of a layout"),
        NotChecked("cost_res_%d", "a control of a layout"),
        NotChecked("building_%d", "a building's aura animation, looked up in the element libraries"),
        NotChecked("conquest%d.sav", "a save the game writes"),
        NotChecked("report_%d.sav", "a war report the game writes"),
        NotChecked("flint_conquest%d_high_scores", "a leaderboard of the platform"),
        NotChecked("map%d", "a battle map's files, written by the map tool"),
        NotChecked("map/map%d_", "the pages of a battle map's painted ground, written by the map tool"),
        NotChecked("smap%d", "the strips of the world map, written by the world map tool"),
        NotChecked("line%d.png", "a piece of the selection's outline, drawn with the battle map"),
        // The generals' bank, shop and selection.
        Picture("generalshop_tab_%d.png", kGui, [](S) { return Span(1, 4); }, "the shop's tab of each army type"),
        Picture("sell_discount_%d.png", kGui,
                [](S s) {
                    // Stages with the same sellOff share one picture, so the values are gathered
                    // in a set before the argument lists are made.
                    std::set<int> percents;
                    for (const auto& [id, stage] : s.settings.GetStageSettings()) {
                        // Accepts 1 to 99: a stage with sellOff 80 asks for sell_discount_80.png,
                        // while 0 and 100 show no lowered price and ask for no picture.
                        if (stage->sellOff > 0 && stage->sellOff < 100)
                            percents.insert(stage->sellOff);
                    }
                    return Numbers(percents);
                },
                "the price of a domination general offered below his medals"),
        NotChecked("Lv%d", "a level as the technology screen writes it, not a name"),
        // The domination mode.
        Picture("icon_mission_%d.png", kGui, [](S s) { return Numbers(Ids(s.settings.GetMissionTypeList())); },
                "every mission type's army"),
        Text("mission_type_%d", [](S s) { return Numbers(Ids(s.settings.GetMissionTypeList())); },
             "every mission type's army"),
        // The conquests' achievements, country medals and expeditions.
        Text("conqueststar_%d", ConquestAchievementParameters, "every conquest achievement's feat"),
        Text("medalname_%d", [](S s) { return Numbers(CountryMedals(s, &EquipmentSetting::id)); },
             "every country medal"),
        Text("EffectSkillType_%d", [](S s) { return Numbers(CountryMedals(s, &EquipmentSetting::effectSkillType)); },
             "every country medal's effect"),
        Picture("image/photo/expedition_%d.png", kTexture,
                [](S s) { return Numbers(Ids(s.settings.GetExpeditionStages())); }, "every expedition stage"),
    };
}

} // namespace

// The table is built on the first call, once even if several threads arrive together, and does not
// change afterwards. References to it and pointers to its entries therefore stay valid until the
// program ends.
const std::vector<CodeNameFormat>& CodeNameFormats()
{
    static const std::vector<CodeNameFormat> kFormats = MakeFormats();
    return kFormats;
}

// Prefers an entry tied to the given file over one for any file, and gives null when the format
// has no fitting entry. For Equipment_%d.png, a path ending in
// framework/scenes/headquarters/SceneMountEquip.cpp finds the entry with the equipment alone;
// another path falls back to the general entry, which also covers the items.
const CodeNameFormat* FindCodeNameFormat(const std::string& format, const std::string& file)
{
    const CodeNameFormat* anyFile = nullptr;
    for (const CodeNameFormat& known : CodeNameFormats()) {
        if (format != known.format)
            continue;
        // A string view must not be made from a null pointer, so an entry without a file is turned
        // into an empty name first.
        const std::string_view only = known.file ? known.file : "";
        // A general match is remembered while the search goes on, because an entry for this very
        // file may come later in the table. If several general entries have the same format, the
        // last one stands. A file entry ends the search at once. The length is tested before the
        // comparison because the start position would wrap around for a path shorter than the
        // ending.
        if (only.empty())
            anyFile = &known;
        else if (file.size() >= only.size() && file.compare(file.size() - only.size(), only.size(), only) == 0)
            return &known;
    }
    return anyFile;
}

// Does the work of printf for %d and %s with an optional run of digits between, taking its values
// from a list whose length is known only at run time. battle_cityname_%03d with 7 gives
// battle_cityname_007, and lbl_victory_%s_%d with the word campaign and the number 2 gives
// lbl_victory_campaign_2. Arguments beyond the last conversion are ignored.
std::string FillNameFormat(const std::string& format, const NameArguments& arguments)
{
    std::string name;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // A percent sign that is the last character cannot begin a conversion, so it is copied
        // like ordinary text.
        if (format[i] != '%' || i + 1 >= format.size()) {
            name += format[i];
            continue;
        }
        // After the loop, end is at the first character behind the digits. For %03d it starts at
        // the 0 and stops at the d, so flag and width stay in the part handed to snprintf.
        size_t end = i + 1;
        while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end])))
            ++end;
        // For another conversion letter, or a format that ends after the digits, just the percent
        // sign is copied. The characters behind it are then read one by one as usual, so %x comes
        // out as %x, and no argument is used up.
        if (end >= format.size() || (format[end] != 'd' && format[end] != 's')) {
            name += format[i];
            continue;
        }
        // A format with more conversions than arguments gets a default NameArgument for the rest,
        // so the list is not read past its end. The position moves on for %s and %d alike, which
        // is why the lists carry fillers in the part that a conversion does not read.
        const NameArgument argument = next < arguments.size() ? arguments[next] : NameArgument{};
        ++next;
        // The text is appended as it is; digits between the percent sign and the s have no effect.
        if (format[end] == 's') {
            name += argument.text;
        } else {
            char number[32];
            // This piece holds a percent sign, digits and a d and nothing else, so snprintf reads
            // exactly the one int passed to it. A plain int needs at most 11 characters; a width
            // too large for the buffer is cut off at 31.
            const std::string conversion = format.substr(i, end - i + 1);
            std::snprintf(number, sizeof(number), conversion.c_str(), argument.number);
            name += number;
        }
        // Puts the index on the conversion letter, and the loop's own step then moves past it.
        // Without this the digits and the letter would be copied behind the value.
        i = end;
    }
    return name;
}
