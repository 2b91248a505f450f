#pragma once

#include "framework/battle/commands/CountryCommands.h"
#include "framework/battle/objects/UnitCountry.h"

#include <vector>

// The countries' own commands, noted as they are carried out.
class RecordedCommands : public CCountryCommands {
public:
    void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations) override
    {
        transcript.push_back(command);
        issuers.push_back(country.GetCountryId());
        CCountryCommands::Execute(country, command, skipAnimations);
    }
    // Whether the country issued a command of the type and mode, and of the setting unless 0.
    bool Issued(int countryId, int type, int mode, int setting = 0) const
    {
        for (size_t i = 0; i < transcript.size(); ++i) {
            const BattleCommand& command = transcript[i];
            if (issuers[i] == countryId && command.type == type && command.e == mode &&
                (setting == 0 || command.c == setting))
                return true;
        }
        return false;
    }
    std::vector<BattleCommand> transcript;
    std::vector<int> issuers;
};
