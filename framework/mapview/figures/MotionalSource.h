#pragma once

#include "framework/mapview/figures/UnitSoldier.h"

#include <cstdint>
#include <optional>

class CCommonRes;
class CSettingsTables;
class CUnitCountry;
struct ArrayDef;

// Where the soldier elements of the forms take their figures from: the settings, the battle
// pictures and, for a country id of 0, the player's country of the running battle. From the
// kernel unless a screen or a test gives its own.
struct CMotionalSources {
    const CSettingsTables* settings = nullptr;
    CCommonRes* resources = nullptr;
    // Null outside a battle.
    const CUnitCountry* playerCountry = nullptr;
    CPresentationRandom* random = nullptr;

    // The kernel's data system, "Resource" and "Country" entities; empty without a kernel.
    static CMotionalSources FromKernel();
};

// What a soldier element draws: the motion set and formation of an army kind, dressed for a
// country.
struct CMotionalFigure {
    // A coat for figures shown without a country's colour: the forms' navy.
    static constexpr uint32_t kDefaultCoat = 0xFF6A3A1Eu;

    const MotionDef* motion = nullptr;
    const ArrayDef* formation = nullptr;
    CSoldierResources resources;
    uint32_t coat = kDefaultCoat;

    // Nothing, logged with the element's name, when the soldier id, the country id or the army
    // kind's motion set, formation or soldier library is unknown.
    [[nodiscard]] static std::optional<CMotionalFigure> Resolve(const CMotionalSources& sources, int soldierId,
                                                                int countryId, const char* element);
};
