/*
 * Sets up a battlefield over the combat tables and measures how much randomness a fight uses. The
 * constructor reports combat rows that did not load, and the helpers then place armies, generals
 * and cities. Call Seed before the action under test and DrawsTaken after it, since the count is
 * found by replaying the generator from the remembered seed.
 */
#include "tests/framework/battle/FightFixture.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const char* const kBattlefield = "size 8 5\n"
                                 "grid\n"
                                 ". . . . . . ~ ~\n"
                                 ". . . . . . ~ ~\n"
                                 ". . . . . . ~ ~\n"
                                 ". . . . . . ~ ~\n"
                                 ". . . . . . ~ ~\n"
                                 "end\n";

// The game generator's step, as the two-player protocol fixes it.
uint32_t NextState(uint32_t state)
{
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on; from state 0 the next is
    // 2531011.
    return state * 214013u + 2531011u;
}

} // namespace

FightFixture::FightFixture() : BattleFixture(kBattlefield, CombatTables())
{
    // The standard tables leave some tables out; the tables that carry combat rows must load whole.
    const std::set<std::string> combatTables = {"BuffSettings",     "ArmyFeatureSettings",  "ArmySettings",
                                                "SkillSettings",    "GeneralSettings",      "WonderSettings",
                                                "PrincessSettings", "EquipmentSettings",    "FortificationSettings",
                                                "BuildingSettings", "DamagePercentSettings", "CountryTechSettings"};
    // Problems in tables outside the set are let pass. EXPECT is needed because the ASSERT macros
    // return from the function, which a constructor does not allow.
    for (const CSettingsReport::Problem& problem : context.GetReport().Problems())
        EXPECT_EQ(combatTables.count(problem.table), 0u)
            << problem.table << " " << problem.id << ": " << problem.message;
}

CUnitArmy& FightFixture::Army(int column, int row, int settingId, CUnitCountry* owner) const
{
    // The cast lets const helpers add armies; the fixture object itself must not be const.
    return const_cast<FightFixture*>(this)->AddArmyOfSetting(column, row, settingId, owner);
}

// A failed ASSERT leaves only this function, so the calling test runs on.
void FightFixture::Lead(CUnitArmy& army, int generalId)
{
    army.AssignNewGeneral(generalId, 0, 1);
    ASSERT_NE(army.GetGeneral(), nullptr) << "general " << generalId;
}

void FightFixture::City(int column, int row, int buildingSettingId, CUnitCountry* owner)
{
    CUnitArea& area = Area(column, row);
    area.SetOwner(owner);
    area.SetBuilding(MakeBuilding(buildingSettingId, column, row));
    // Set on both sides of SetBuilding, so the owner is also applied with the building in place.
    // The country's own list of areas is not touched.
    area.SetOwner(owner);
    ASSERT_NE(area.GetLiveCityGarrison(), nullptr);
}

void FightFixture::Seed(int32_t seed)
{
    SetGameSeed(seed);
    // The conversion keeps the bits of a negative seed: -1 becomes 4294967295.
    m_seed = uint32_t(seed);
}

// Steps from the seed until the state equals the current one: after seed 0 and one draw the state
// is 2531011, matched at draws 1. A reseed in between or 100000 draws and more usually ends in the
// failure and -1.
int FightFixture::DrawsTaken() const
{
    const uint32_t now = uint32_t(GetGameSeed());
    uint32_t state = m_seed;
    for (int draws = 0; draws < 100000; ++draws) {
        if (state == now)
            return draws;
        state = NextState(state);
    }
    ADD_FAILURE() << "the generator is not on the fixture's sequence";
    return -1;
}
