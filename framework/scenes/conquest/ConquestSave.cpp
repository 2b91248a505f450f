#include "framework/scenes/conquest/ConquestSave.h"

#include "framework/battle/file/BattleSaveFile.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/PublicMethod.h"
#include "utility/rkFileUtils.h"

#include <optional>
#include <string>

ConquestSaveState JudgeConquestSave(CDataSystem& data, int conquestId)
{
    const std::string name = CDataSystem::GetSaveFileName(kBattleModeConquest, conquestId);
    rkFileUtils* files = rkFileUtils::GetInstance();
    if (name.empty() || !files->IsFileExist(files->GetWritablePath(name)))
        return ConquestSaveState::None;
    // The whole file is read: a save whose header looks right but whose body is broken would
    // otherwise be offered and then fail in the battle.
    const std::optional<CBattleSaveFile> save = CBattleSaveFile::Load(name);
    if (!save)
        return ConquestSaveState::Damaged;
    if (save->header.gameOver != 0)
        return ConquestSaveState::Closed;
    if (!FindBattleSaveHeaderFault(save->header, name, std::nullopt).empty())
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
