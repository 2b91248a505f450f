/*
 * Compares the names that the languages, the settings tables and the scanned code use with what
 * the bundle holds. The three public checks do not depend on each other and can run in any order;
 * each appends readable messages to the one problem list, which is not cleared between them.
 * CheckCode handles plain pictures and keys itself and passes formats to CheckFormat, which
 * expands them into full names with values drawn from the settings. The bundle and the tables are
 * held by reference, so they must outlive the checker.
 */
#include "tools/pack/NamesCheck.h"

#include "framework/data/SettingsTables.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// Limits how many names one message lists, while its count still covers the rest: with 11 missing,
// 8 are listed, followed by "and 3 more".
constexpr size_t kMissingShown = 8;

// A source without a case here gets an empty description, so a new one needs its text added for
// the messages to say where a picture was sought.
const char* SourceName(PictureSource source)
{
    switch (source) {
    case PictureSource::Gui:
        return "the GUI's catalogue (image/ui.xml)";
    case PictureSource::BattleMap:
        return "the battle map's atlas (battleres_hd.xml)";
    case PictureSource::Texture:
        return "the bundle's textures";
    }
    return "";
}

std::string Site(const CodeName& name)
{
    return name.file + ":" + std::to_string(name.line);
}

} // namespace

void CNamesCheck::CheckLanguages()
{
    const std::set<std::string>& required = m_bundle.DefaultTexts();
    for (const auto& [language, keys] : m_bundle.Languages()) {
        std::vector<std::string> missing;
        // set_difference needs both ranges sorted in the same order, which std::set gives for the
        // required keys. The result goes one way: keys that only this language has are not
        // reported.
        std::set_difference(required.begin(), required.end(), keys.begin(), keys.end(), std::back_inserter(missing));
        if (missing.empty())
            continue;
        std::string list;
        // Each name is quoted and every one but the first gets a comma before it, giving "a", "b".
        for (size_t i = 0; i < std::min(missing.size(), kMissingShown); ++i)
            list += (i ? ", \"" : "\"") + missing[i] + "\"";
        if (missing.size() > kMissingShown)
            list += " and " + std::to_string(missing.size() - kMissingShown) + " more";
        Problem("stringtable_" + language + ".ini lacks " + std::to_string(missing.size()) + " texts of stringtable_" +
                CBundleNames::kDefaultLanguage + ".ini: " + list);
    }
}

void CNamesCheck::CheckSettings()
{
    const CSettingsTables& s = m_sources.settings;
    auto text = [&](const char* table, int id, const std::string& key) {
        // An empty key means the row has no name to look up, so it is passed over rather than
        // reported.
        if (!key.empty() && !m_bundle.HasText(key))
            Problem(std::string("settings ") + table + " " + std::to_string(id) + ": the text \"" + key +
                    "\" is missing");
    };
    auto names = [&](const char* table, const auto& records) {
        for (const auto& entry : records) {
            // Chosen at compile time for each table: a map's entries hold the record in second,
            // while a list's entries are the pointers themselves, and null ones are skipped.
            if constexpr (requires { entry.second; })
                text(table, entry.second->id, entry.second->name);
            else if (entry)
                text(table, entry->id, entry->name);
        }
    };
    // The rows the game shows by their name key. Armies show their name as it is written, and
    // generals their own name (EName).
    names("CountrySettings", s.GetCountrySettings());
    names("ConquerSettings", s.GetConquerList());
    names("BuildingSettings", s.GetBuildingSettings());
    names("FacilitySettings", s.GetFacilitySettings());
    names("FortificationSettings", s.GetFortificationSettings());
    names("CardSettings", s.GetCardSettings());
    names("CountryTechSettings", s.GetCountryTechSettings());
    names("WonderSettings", s.GetWonderSettings());
    names("GeneralSettings", s.GetGeneralList());
    names("SkillSettings", s.GetSkillSettings());
    names("MilitaryRankSettings", s.GetMilitaryRankSettings());
    names("PrincessSettings", s.GetPrincessList());
    names("EquipmentSettings", s.GetEquipmentList());
    names("ItemSettings", s.GetItemSettings());
    // A general's photo is a texture of the screens and a picture of the battle map's talk.
    for (const GeneralSetting* general : s.GetGeneralList()) {
        // Both pairs must have the same type, a PictureSource and a std::string, or the braced
        // list cannot be deduced. A photo named x is sought as image/generalphoto/x.png and as
        // x.png, and each one missing is a problem of its own.
        for (const auto& [source, name] : {std::pair{PictureSource::Texture, "image/generalphoto/" + general->photo + ".png"},
                                           std::pair{PictureSource::BattleMap, general->photo + ".png"}}) {
            if (!m_bundle.HasPicture(source, name))
                Problem("settings GeneralSettings " + std::to_string(general->id) + ": the photo \"" + name +
                        "\" is not in " + SourceName(source));
        }
    }
}

void CNamesCheck::CheckCode(const std::vector<CodeName>& names)
{
    std::set<std::pair<CodeName::Kind, std::string>> checked;
    for (const CodeName& name : names) {
        if (!checked.emplace(name.kind, name.name).second)
            continue;
        switch (name.kind) {
        case CodeName::Kind::Picture:
            // One place is enough here, because a bare name in the code does not tell which
            // catalogue it is drawn from. CheckFormat is stricter and wants the picture in each
            // source its entry lists.
            if (!m_bundle.HasPicture(PictureSource::Gui, name.name) &&
                !m_bundle.HasPicture(PictureSource::BattleMap, name.name) &&
                !m_bundle.HasPicture(PictureSource::Texture, name.name))
                Problem(Site(name) + ": the picture \"" + name.name + "\" is in no catalogue and no texture");
            break;
        case CodeName::Kind::TextKey:
            if (!m_bundle.HasText(name.name))
                Problem(Site(name) + ": the text \"" + name.name + "\" is missing");
            break;
        case CodeName::Kind::Format:
            // The text of a format does not say which numbers fill it, so without an entry there
            // is nothing to expand, and that alone is reported.
            if (const CodeNameFormat* format = FindCodeNameFormat(name.name, name.file))
                CheckFormat(name, *format);
            else
                Problem(Site(name) + ": the code builds names as \"" + name.name +
                        "\", which the names check does not know: add it to tools/pack/CodeNameFormats.cpp with "
                        "the values it takes");
            break;
        }
    }
}

void CNamesCheck::CheckFormat(const CodeName& site, const CodeNameFormat& format)
{
    // This must come before the arguments are asked for: the pointer defaults to null, and an
    // entry that is not checked may leave it so. The other uses need both arguments and why set,
    // since one is called and the other is joined into the message.
    if (format.use == NameUse::NotChecked)
        return;
    std::vector<std::string> names;
    for (const NameArguments& arguments : format.arguments(m_sources))
        names.push_back(FillNameFormat(format.format, arguments));
    // Reports one place at a time, with all the names missing there in a single problem. The
    // caller supplies the test, so texts and pictures share the same message.
    auto report = [&](const char* where, auto found) {
        std::vector<std::string> missing;
        std::copy_if(names.begin(), names.end(), std::back_inserter(missing),
                     [&](const std::string& name) { return !found(name); });
        if (missing.empty())
            return;
        std::string list;
        for (size_t i = 0; i < std::min(missing.size(), kMissingShown); ++i)
            list += (i ? ", \"" : "\"") + missing[i] + "\"";
        if (missing.size() > kMissingShown)
            list += " and " + std::to_string(missing.size() - kMissingShown) + " more";
        Problem(Site(site) + ": \"" + format.format + "\" (" + format.why + ") names " + list + ", missing from " +
                where);
    };
    if (format.use == NameUse::Text) {
        report("the texts", [&](const std::string& name) { return m_bundle.HasText(name); });
        return;
    }
    // A picture has to be in each listed source, so one absent from two of them gives two
    // problems. An entry with no sources reports nothing.
    for (PictureSource source : format.sources)
        report(SourceName(source), [&](const std::string& name) { return m_bundle.HasPicture(source, name); });
}
