/*
 * Turns three XML tables into name-keyed maps of plain records and answers lookups by name. A
 * loader builds one record per row, gathers the row's child nodes into the record's lists and then
 * moves it into its map, where a later row of the same name replaces the earlier one. Lookups hand
 * out pointers to the stored records, or null for an unknown name. Such a pointer holds until
 * Release, but loading the same name again changes the record behind it.
 */
#include "framework/data/AnimationDefs.h"

#include "framework/data/CountryRecords.h"
#include "framework/data/MilitaryRecords.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/XmlRows.h"

#include <cstring>
#include <numbers>

namespace {

// The position of a name is its type number and the second index into MotionDef::counts, so the
// order matters. A shorter list would leave null entries, which strcmp in MotionType must not be
// given.
constexpr const char* kMotionTypes[MOTION_TYPE_NUMS] = {"standby", "random", "assault", "ready", "undoready",
                                                        "attack",  "reload", "finish",  "move",  "hurt",
                                                        "die",     "cheer",  "build",   "back",  "stop"};

// An unknown motion type counts as standby.
int MotionType(const char* text)
{
    // The match is exact and case-sensitive: "attack" gives 5, while "Attack" runs through the
    // whole list and ends as 0.
    for (int type = 0; type < MOTION_TYPE_NUMS; ++type) {
        if (std::strcmp(text, kMotionTypes[type]) == 0) {
            return type;
        }
    }
    return 0;
}

// Text other than "left" and "right", including the empty default of a missing attribute, gives 0,
// so the result fits the first index of MotionDef::counts.
int MotionDirection(const char* text)
{
    if (std::strcmp(text, "left") == 0) {
        return 1;
    }
    return std::strcmp(text, "right") == 0 ? 2 : 0;
}

// 90 degrees become about 1.5708.
float Radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Last name tried by GetArmyMotionDef; if the table has no such row either, the caller gets null.
constexpr const char* kArmyMotionDefault = "Soldier";

} // namespace

// Adds to what is already loaded, since the map is not cleared first.
void CAnimationDefs::LoadMotionDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        MotionDef motion;
        motion.name = row.GetString("name", "");
        motion.res = row.GetString("res", "");
        motion.image = row.GetString("image", "");
        motion.dir = row.GetFloat("dir", 1.0f);
        motion.x = row.GetFloat("x", 0.0f);
        motion.y = row.GetFloat("y", 0.0f);
        motion.scale = row.GetFloat("scale", 1.0f);
        motion.color = row.GetColor("color", 0xFFFFFFFF);
        motion.strike = row.GetString("strike", "");
        motion.secondStrike = row.GetString("secondstrike", "");
        motion.navyStrike = row.GetString("navystrike", "");
        motion.logo = row.GetInt("logo", 0);
        motion.flip = row.GetBool("flip", true);
        motion.navy = row.GetBool("navy", false);
        ForEachXmlChild(document, row, [&](const CXmlNode& node) {
            MotionEntry entry;
            entry.name = node.GetString("name", "");
            entry.effect = node.GetString("effect", "");
            entry.speed = node.GetFloat("speed", 1.0f);
            entry.at = node.GetFloat("at", -1.0f);
            entry.x = node.GetFloat("x", 0.0f);
            entry.y = node.GetFloat("y", 0.0f);
            entry.layer = node.GetInt("layer", -1);
            entry.effectLayers = node.GetInt("effectlayers", 0);
            entry.direction = MotionDirection(node.GetString("dir", ""));
            entry.type = MotionType(node.GetString("type", ""));
            // The count before the increment is the entry's index: the first left attack motion
            // gets 0 and leaves counts[1][5] at 1, the second gets 1 and leaves 2. After the last
            // child, the count is the number of motions for that pair. MotionDirection and
            // MotionType return only values within the array, so no bounds check is needed.
            entry.index = motion.counts[static_cast<size_t>(entry.direction)][static_cast<size_t>(entry.type)]++;
            motion.motions.push_back(std::move(entry));
        });
        const std::string name = motion.name;
        // A known name has its whole record overwritten, motions and counts together, so the two
        // stay in step.
        m_motionDefs[name] = std::move(motion);
    });
}

// Reads one level deeper than the other two loaders: a row holds groups, and the type of a group
// decides which list its nodes join.
void CAnimationDefs::LoadEffectAnimDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        EffectAnimDef animation;
        animation.name = row.GetString("name", "");
        ForEachXmlChild(document, row, [&](const CXmlNode& group) {
            // Groups of the same type append to one list in document order; a group of another
            // type is skipped with its nodes.
            const char* kind = group.GetString("type", "");
            if (std::strcmp(kind, "effect") == 0) {
                ForEachXmlChild(document, group, [&](const CXmlNode& node) {
                    // The values fill the struct by position, so their order must follow the
                    // fields of EffectAnimEffect. Swapping two floats would still compile and mix
                    // up their meaning.
                    animation.effects.push_back({node.GetString("name", ""), node.GetString("sound", ""),
                                                 node.GetFloat("at", 0.0f), node.GetFloat("x", 0.0f),
                                                 node.GetFloat("y", 0.0f), Radians(node.GetFloat("rot", 0.0f))});
                });
            } else if (std::strcmp(kind, "image") == 0) {
                ForEachXmlChild(document, group, [&](const CXmlNode& node) {
                    animation.images.push_back({node.GetString("name", ""), node.GetFloat("at", 0.0f),
                                                node.GetFloat("x", 0.0f), node.GetFloat("y", 0.0f),
                                                Radians(node.GetFloat("rot", 0.0f)), node.GetFloat("hscale", 1.0f),
                                                node.GetFloat("vscale", 1.0f), node.GetFloat("life", 1.0f)});
                });
            } else if (std::strcmp(kind, "animation") == 0) {
                ForEachXmlChild(document, group, [&](const CXmlNode& node) {
                    animation.animations.push_back({node.GetString("res", ""), node.GetString("name", ""),
                                                    node.GetString("sound", ""), node.GetFloat("at", 0.0f),
                                                    node.GetFloat("x", 0.0f), node.GetFloat("y", 0.0f),
                                                    node.GetFloat("hscale", 1.0f), node.GetFloat("vscale", 1.0f),
                                                    node.GetFloat("speed", 1.0f), node.GetInt("layer", 0)});
                });
            }
        });
        const std::string name = animation.name;
        m_effectAnimDefs[name] = std::move(animation);
    });
}

void CAnimationDefs::LoadElementAnimDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        ElementAnimDef animation;
        animation.name = row.GetString("name", "");
        ForEachXmlChild(document, row, [&](const CXmlNode& node) {
            // Here rot stays in degrees as written, unlike in the effect animations, where it is
            // converted on loading.
            animation.entries.push_back({node.GetString("res", ""), node.GetString("name", ""),
                                         node.GetString("sound", ""), node.GetFloat("x", 0.0f),
                                         node.GetFloat("y", 0.0f), node.GetFloat("hscale", 1.0f),
                                         node.GetFloat("vscale", 1.0f), node.GetFloat("rot", 0.0f),
                                         node.GetInt("layer", 0), node.GetBool("loop", true)});
        });
        const std::string name = animation.name;
        m_elementAnimDefs[name] = std::move(animation);
    });
}

void CAnimationDefs::Release()
{
    // Pointers handed out by the lookups dangle after this.
    m_motionDefs.clear();
    m_effectAnimDefs.clear();
    m_elementAnimDefs.clear();
}

const MotionDef* CAnimationDefs::GetMotionDef(const std::string& name) const
{
    // Uses find because operator[] would insert an empty record for an unknown name.
    const auto found = m_motionDefs.find(name);
    return found == m_motionDefs.end() ? nullptr : &found->second;
}

const MotionDef* CAnimationDefs::GetArmyMotionDef(const ArmySetting& army, const CountrySetting* country) const
{
    // The type is checked before it is used as an index: types 1 to 3 pick a slot of mods, and
    // other types go straight to the plain model name.
    if (country && army.type >= 1 && army.type <= 3) {
        const int mods[] = {country->infantryMod, country->cavalryMod, country->artilleryMod};
        const int mod = mods[army.type - 1];
        if (mod > 0) {
            // With modelName "Guard" and mod 2 this looks for "Guard 2". If there is no such row,
            // the search goes on with "Guard" instead of failing.
            if (const MotionDef* variant = GetMotionDef(army.modelName + " " + std::to_string(mod))) {
                return variant;
            }
        }
    }
    if (const MotionDef* motion = GetMotionDef(army.modelName)) {
        return motion;
    }
    return GetMotionDef(kArmyMotionDefault);
}

const EffectAnimDef* CAnimationDefs::GetEffectAnimDef(const std::string& name) const
{
    const auto found = m_effectAnimDefs.find(name);
    return found == m_effectAnimDefs.end() ? nullptr : &found->second;
}

const ElementAnimDef* CAnimationDefs::GetElementAnimDef(const std::string& name) const
{
    const auto found = m_elementAnimDefs.find(name);
    return found == m_elementAnimDefs.end() ? nullptr : &found->second;
}
