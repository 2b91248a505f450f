#include "framework/scenes/conquest/ConquestSave.h"

#include "framework/battle/file/BattleSaveFile.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/PublicMethod.h"
#include "utility/Log.h"

#include <optional>
#include <string>

ConquestSaveState JudgeConquestSave(CDataSystem& data, int conquestId)
{
    const std::string name = CDataSystem::GetSaveFileName(kBattleModeConquest, conquestId);
    std::string fault;
    switch (name.empty() ? BattleSaveState::Missing : InspectBattleSave(name, nullptr, &fault)) {
    case BattleSaveState::Missing:
        return ConquestSaveState::None;
    case BattleSaveState::Over:
        return ConquestSaveState::Closed;
    case BattleSaveState::Damaged:
        LogWarning("battle save %s %s", name.c_str(), fault.c_str());
        return ConquestSaveState::Damaged;
    case BattleSaveState::Running:
        break;
    }
    // The whole file is read: a save whose header looks right but whose body is broken would
    // otherwise be offered and then fail in the battle.
    if (!CBattleSaveFile::Load(name))
        return ConquestSaveState::Damaged;
    return data.HasSave(kBattleModeConquest, conquestId) ? ConquestSaveState::Continuable : ConquestSaveState::Closed;
}

bool ContinueConquestSave(CKernel& kernel, int conquestId)
{
    CDataSystem* data = CDataSystem::FromKernel(kernel);
    if (!data || JudgeConquestSave(*data, conquestId) != ConquestSaveState::Continuable)
        return false;
    data->SetLoadGame(kBattleModeConquest, conquestId);
    // The save's header names the conquest.
    StartBattle(&kernel, kBattleModeConquest, 0, 2, "");
    return true;
}
