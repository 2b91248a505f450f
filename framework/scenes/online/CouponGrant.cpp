/*
 * Pays out what a coupon grants: medals, a general, gold and an item. Each part is handled by
 * itself: zero means not granted, and a value that cannot be given is logged and passed over
 * without stopping the others. GiveCouponGrant runs the parts on the player's corps, and
 * GiveLateCouponReply feeds it from a raw server answer.
 */
#include "framework/scenes/online/CouponGrant.h"

#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "utility/Log.h"

namespace {

// An item code holds the item above its last three digits and the count in them: 12005 is item 12,
// 5 times. One code can thus give at most 999.
constexpr int kItemCodeBase = 1000;

void GiveMedals(CKernel& kernel, int medals)
{
    if (medals == 0)
        return;
    CEntityMedalLog* log = CGame(kernel).GetMedalLog();
    if (medals < 0 || !log) {
        LogError("coupon: %d medals are not given (%s)", medals, medals < 0 ? "a negative amount" : "no medal log");
        return;
    }
    // Medals are entered through the medal log under a reason, not added to the corps directly as
    // gold is.
    log->AddLog(CEntityMedalLog::REASON_GRANT, medals);
}

// Returns the general only when he was newly unlocked, otherwise 0, so the caller can tell whether
// there is someone new.
int GiveGeneral(CKernel& kernel, CCorps& corps, int general)
{
    if (general == 0)
        return 0;
    const CDataSystem* data = CDataSystem::FromKernel(kernel);
    if (!data || !data->GetGeneralSetting(general) || !corps.GetGeneralBank()) {
        LogError("coupon: general %d is not known to this game; he is not given", general);
        return 0;
    }
    // A general the corps holds already is not given twice.
    return corps.GetGeneralBank()->UnlockGeneral(general) ? general : 0;
}

void GiveGold(CCorps& corps, int gold)
{
    if (gold == 0)
        return;
    if (gold < 0) {
        LogError("coupon: %d gold is not given (a negative amount)", gold);
        return;
    }
    corps.AddGold(gold);
}

void GiveItem(CKernel& kernel, CCorps& corps, int itemCode)
{
    if (itemCode == 0)
        return;
    const int item = itemCode / kItemCodeBase;
    const int count = itemCode % kItemCodeBase;
    const CDataSystem* data = CDataSystem::FromKernel(kernel);
    // A code such as 12000 has a count of 0 and is turned down like an unknown item.
    if (itemCode < 0 || count == 0 || !data || !data->GetItemSetting(item) || !corps.GetItemBank()) {
        LogError("coupon: the item code %d names no item of this game (item %d, count %d); nothing is given",
                 itemCode, item, count);
        return;
    }
    if (corps.GetItemBank()->AddItem(item, count) < 0)
        LogError("coupon: %d of item %d found no room in the item bank", count, item);
}

} // namespace

int GiveCouponGrant(CKernel& kernel, const CouponGrant& grant)
{
    CCorps* corps = CGame(kernel).GetPlayerCorps();
    // Without a corps none of the parts is given, the medals included.
    if (!corps) {
        LogError("coupon: the code was accepted, but there is no corps to give its grant to");
        return 0;
    }
    GiveMedals(kernel, grant.medals);
    const int general = GiveGeneral(kernel, *corps, grant.general);
    GiveGold(*corps, grant.gold);
    GiveItem(kernel, *corps, grant.itemCode);
    return general;
}

void GiveLateCouponReply(CKernel& kernel, int commandId, const unsigned char* body, int length)
{
    Varnel::Protobuf::CouponArgs reply;
    // The body is parsed only when the command is a coupon answer; other commands, unreadable
    // bodies and refused codes are dropped without a log line.
    if (commandId != Varnel::Protobuf::Coupon || !reply.ParseFromArray(body, length) ||
        reply.code() != Varnel::Protobuf::OK)
        return;
    LogInfo("coupon: an accepted code's answer came after its screen closed; its grant is given");
    // The values must follow the order of the grant's fields: the first resource is the gold, the
    // second the packed item code.
    GiveCouponGrant(kernel, {reply.medaladjust(), reply.commander(), reply.res1adjust(), reply.res2adjust()});
}
