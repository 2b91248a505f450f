/*
 * Turns the purchase system's order list into sealed bytes for the disk and back. Save takes the
 * bytes from Seal and replaces the file atomically, while Load reads the file within a size limit
 * and leaves every check of its content to Parse. Seal and Parse use the same salt and the same
 * machine identity, so a change to one side needs its match on the other. The caller's list is
 * touched at one point, the end of a successful Parse.
 */
#include "framework/online/purchase/PurchaseRecordFile.h"

#include "framework/progress/RecordFile.h"
#include "protobuf/Game.pb.h"
#include "settings/GameSettings.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <vector>

namespace {

using Game::ProtoBuf::LocalOrderArgs;
using Game::ProtoBuf::PurchaseRecordArgs;

// The salt's length is taken with sizeof, so a salt of another length, or one declared as a
// pointer, stops the build here.
static_assert(sizeof(GameSettings::Data::PurchaseRecordSalt) == 21, "PurchaseRecordSalt must be 21 bytes");

RecordFile::Salt PurchaseSalt()
{
    return RecordFile::Salt(GameSettings::Data::PurchaseRecordSalt, sizeof(GameSettings::Data::PurchaseRecordSalt));
}

// FINISHED wins over the paid flag, and the flag splits the rest. An order in state PAID with paid
// false is stored as Unkonwn, and Parse brings it back as PAID and still unpaid.
LocalOrderArgs::StatusEnum StoredStatus(const CIAPOrder& order)
{
    if (order.state == CIAPOrder::FINISHED)
        return LocalOrderArgs::Finished;
    return order.paid ? LocalOrderArgs::Unfinished : LocalOrderArgs::Unkonwn;
}

} // namespace

CPurchaseRecordFile::CPurchaseRecordFile(const std::string& path, Machine machine)
    : m_path(path)
    , m_machine(std::move(machine))
{
}

std::string CPurchaseRecordFile::Seal(const IAPOrderList& orders, bool keepPending) const
{
    PurchaseRecordArgs record;
    record.set_deviceid(m_machine.deviceId);
    record.set_uuid(m_machine.uuid);
    for (const std::unique_ptr<CIAPOrder>& order : orders) {
        // An order in state PAID is kept with keepPending and dropped without it; a CREATED one is
        // dropped either way.
        if (order->state == CIAPOrder::CREATED || (!keepPending && order->state != CIAPOrder::FINISHED))
            continue;
        LocalOrderArgs* stored = record.add_orders();
        stored->set_itemid(order->itemId);
        stored->set_orderno(order->orderNo);
        stored->set_receiptdata(order->receipt);
        stored->set_status(StoredStatus(*order));
    }
    return RecordFile::Seal(record, PurchaseSalt());
}

bool CPurchaseRecordFile::Save(const IAPOrderList& orders, bool keepPending) const
{
    const std::string bytes = Seal(orders, keepPending);
    if (bytes.empty()) {
        LogError("the purchase record cannot be serialised; %s stays as it was", m_path.c_str());
        return false;
    }
    // It names the account's UUID, its only credential: readable by the player alone.
    if (!WriteFileAtomically(m_path, bytes.data(), bytes.size(), FileAccess::OwnerOnly)) {
        LogError("the purchase record could not be written to %s; the old one stands", m_path.c_str());
        return false;
    }
    return true;
}

CPurchaseRecordFile::LoadResult CPurchaseRecordFile::Parse(const uint8_t* bytes, size_t size, IAPOrderList& orders,
                                                           std::string& reason) const
{
    PurchaseRecordArgs record;
    if (RecordFile::ReadBytes(bytes, size, record, &reason, PurchaseSalt()) != RecordFile::ReadResult::Ok)
        return LoadResult::Refused;
    // A record written before this machine had its UUID names none; any other must be ours.
    if (record.deviceid() != m_machine.deviceId || (!record.uuid().empty() && record.uuid() != m_machine.uuid)) {
        reason = "it was written on another machine";
        return LoadResult::Refused;
    }
    // Gathered apart and moved in at the end, so the stored orders replace the caller's instead of
    // joining them. A valid record without orders therefore empties the list.
    IAPOrderList loaded;
    for (const LocalOrderArgs& stored : record.orders()) {
        auto order = std::make_unique<CIAPOrder>();
        order->itemId = stored.itemid();
        order->orderNo = stored.orderno();
        order->receipt = stored.receiptdata();
        // A status this game does not know claims nothing: the order is neither paid nor reported.
        switch (stored.has_status() ? stored.status() : LocalOrderArgs::Unkonwn) {
        case LocalOrderArgs::Finished:
            order->state = CIAPOrder::FINISHED;
            order->paid = true;
            break;
        // A paid order that was not finished comes back with its transaction flag set, which
        // neither of the other two cases sets.
        case LocalOrderArgs::Unfinished:
            order->state = CIAPOrder::PAID;
            order->paid = true;
            order->transaction = true;
            break;
        default:
            order->state = CIAPOrder::PAID;
            break;
        }
        loaded.push_back(std::move(order));
    }
    orders = std::move(loaded);
    return LoadResult::Loaded;
}

CPurchaseRecordFile::LoadResult CPurchaseRecordFile::Load(IAPOrderList& orders) const
{
    rkFile file;
    if (!file.Open(m_path.c_str(), "rb")) {
        // A file that does not exist is an ordinary result and is not logged. One that exists but
        // cannot be opened is refused, yet this early return leaves it in its place.
        if (file.GetOpenError() == rkFile::MISSING)
            return LoadResult::Missing;
        LogWarning("the purchase record %s cannot be opened: it %s", m_path.c_str(), file.GetOpenError().c_str());
        return LoadResult::Refused;
    }
    const int64_t size = file.GetSize();
    std::string reason;
    LoadResult result = LoadResult::Refused;
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size < 0 || uint64_t(size) > RecordFile::MAX_PAYLOAD + RecordFile::HEADER_SIZE) {
        reason = "its size is no purchase record's";
    } else {
        // The spare byte gives an empty file a buffer too: size 0 allocates one byte, and Parse
        // still gets the true size.
        std::vector<uint8_t> bytes(size_t(size) + 1);
        if (!file.Read(bytes.data(), size_t(size)))
            reason = "it cannot be read whole";
        else
            result = Parse(bytes.data(), size_t(size), orders, reason);
    }
    (void)file.Close();
    // The file is closed by now, since some platforms do not rename an open one.
    if (result == LoadResult::Refused) {
        LogWarning("the purchase record %s is refused: %s", m_path.c_str(), reason.c_str());
        (void)MoveDamagedFileAside(m_path);
    }
    return result;
}
