/*
 * Hands the battle flow's commands to the acting country and asks that country when they are done.
 * A refused command is only logged; the caller gets no result.
 */
#include "framework/battle/commands/CountryCommands.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/UnitCountry.h"
#include "utility/Log.h"

void CCountryCommands::Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations)
{
    if (!country.ExecuteCommand(command, skipAnimations, false))
        LogWarning("Country %d: its command %d (areas %d, %d) was refused", country.GetSettingId(), command.type,
                   command.a, command.b);
}

void CCountryCommands::Update(CUnitCountry& country, float dt)
{
    // The map advances first, so the command sees this frame's movement.
    if (CEntityMap* map = country.GetMap(); map && m_advancesMap)
        map->Update(dt);
    country.UpdateCommand(dt);
}

bool CCountryCommands::IsDone(const CUnitCountry& country) const
{
    return country.IsCommandDone();
}
