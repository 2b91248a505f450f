/*
 * Turns a soldier id and a country id into what a form needs to show troops: motion, formation,
 * picture library, random stream and coat. FromKernel gathers the sources from the running kernel,
 * and Resolve looks the ids up in them, logging and returning nothing when a needed part is
 * missing. The resulting figure points to its definitions and library, so those must outlive it.
 */
#include "framework/mapview/figures/MotionalSource.h"

#include "framework/mapview/figures/ArmyFigures.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/DataSystem.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/ViewEntities.h"
#include "gui/actions/PresentationRandom.h"
#include "utility/Log.h"

namespace {

// The forms' figures idle and fall from a stream of their own.
CPresentationRandom& FormRandom()
{
    // Made at first use and kept until the program ends, so figures can hold its address.
    static CPresentationRandom random(11);
    return random;
}

} // namespace

CMotionalSources CMotionalSources::FromKernel()
{
    CMotionalSources sources;
    if (!CKernel::HasInstance())
        return sources;
    CKernel& kernel = CKernel::Instance();
    sources.settings = CDataSystem::FromKernel(kernel);
    sources.resources = FindCommonRes(kernel);
    // The cast gives null when there is no such entity, which leaves the player's country unset
    // without an error.
    if (auto* countries = dynamic_cast<CEntityCountry*>(kernel.GetEntity("Country")))
        sources.playerCountry = countries->GetPlayerCountry();
    sources.random = &FormRandom();
    return sources;
}

std::optional<CMotionalFigure> CMotionalFigure::Resolve(const CMotionalSources& sources, int soldierId, int countryId,
                                                        const char* element)
{
    if (!sources.settings || !sources.resources) {
        LogError("%s: no settings or battle pictures to show soldier %d with", element, soldierId);
        return std::nullopt;
    }
    const ArmySetting* army = sources.settings->GetArmySetting(soldierId);
    if (!army) {
        LogError("%s: unknown soldier id %d shows nothing", element, soldierId);
        return std::nullopt;
    }
    const CountrySetting* country = nullptr;
    // An id of 1 or more must be known. Below 1 the player's country is used, and without one the
    // motion is looked up with a null country.
    if (countryId >= 1) {
        country = sources.settings->GetCountrySetting(countryId);
        if (!country) {
            LogError("%s: unknown country id %d shows nothing", element, countryId);
            return std::nullopt;
        }
    } else if (sources.playerCountry) {
        country = sources.playerCountry->GetCountrySetting();
    }
    CMotionalFigure figure;
    figure.motion = sources.settings->GetArmyMotionDef(*army, country);
    figure.formation = sources.settings->GetArmyArrayDef(*army);
    // A missing motion also leaves the library null, so the test below covers both.
    const rkLibrary* library = figure.motion ? CArmyFigures::SoldierLibrary(*sources.resources, *figure.motion) : nullptr;
    if (!figure.formation || !library) {
        LogError("%s: soldier %d has no figures to show", element, soldierId);
        return std::nullopt;
    }
    figure.resources.library = library;
    // Sources set by hand may lack a stream, but an army's Build dereferences this pointer.
    figure.resources.random = sources.random ? sources.random : &FormRandom();
    // Only the player's own country colours the coat; a named country keeps the default. The mask
    // fills the top byte, so 0x00336699 becomes 0xFF336699.
    if (countryId < 1 && sources.playerCountry)
        figure.coat = sources.playerCountry->GetColor() | 0xFF000000u;
    return figure;
}
