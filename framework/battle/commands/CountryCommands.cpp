#include "framework/battle/commands/CountryCommands.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/UnitCountry.h"

void CCountryCommands::Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations)
{
    country.ExecuteCommand(command, skipAnimations, false);
}

void CCountryCommands::Update(CUnitCountry& country, float dt)
{
    if (CEntityMap* map = country.GetMap(); map && m_advancesMap)
        map->Update(dt);
    country.UpdateCommand(dt);
}

bool CCountryCommands::IsDone(const CUnitCountry& country) const
{
    return country.IsCommandDone();
}
