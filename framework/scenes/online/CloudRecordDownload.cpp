/*
 * Swaps the running corps and progress for a downloaded pair, keeping a way back. All checks come
 * before the first change; then the old state is captured, the new one loaded and saved, and the
 * captured state applied again if that save fails.
 */
#include "framework/scenes/online/CloudRecordDownload.h"

#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

bool ApplyCloudRecord(CKernel& kernel, const std::string& player, const std::string& progress)
{
    Game::ProtoBuf::CorpsArgs corpsRecord;
    Game::ProtoBuf::ProgressArgs progressRecord;
    // Both parts are parsed into local records, so a broken second part cannot leave a
    // half-applied download.
    if (!corpsRecord.ParseFromString(player) || !progressRecord.ParseFromString(progress)) {
        LogError("cloud save: the downloaded record does not read as a corps and its progress; nothing changes");
        return false;
    }
    const CGame game(kernel);
    CEntityHeadquarters* headquarters = game.GetHeadquarters();
    CCorps* corps = game.GetPlayerCorps();
    CEntityProgress* progressEntity = game.GetProgress();
    if (!headquarters || !headquarters->IsLoaded() || !corps || !progressEntity) {
        LogError("cloud save: there is no loaded headquarters to download into; nothing changes");
        return false;
    }
    // Captured before the loads below overwrite it; the same copy serves the other file and the
    // way back.
    Game::ProtoBuf::HeadquarterArgs before;
    headquarters->BuildArgs(before);
    headquarters->SaveOtherFile(before);

    corps->Load(corpsRecord);
    progressEntity->Load(progressRecord);
    // Domination is initialised only after the progress is loaded, and again after the old state
    // is restored.
    if (CEntityDomination* domination = game.GetDomination())
        domination->InitIfNeeded();
    if (headquarters->Save())
        return true;
    LogError("cloud save: the downloaded headquarters could not be written; the one before it is put back");
    headquarters->ApplyArgs(before);
    if (CEntityDomination* domination = game.GetDomination())
        domination->InitIfNeeded();
    (void)headquarters->Save();
    return false;
}
