#pragma once

#include <string>
#include <vector>

class CKernel;
struct PaySetting;

// What the purchase system reaches of the running game: the pay settings, the goods it delivers,
// the headquarters save and the server. The kernel's game implements it; tests script it.
class IPurchaseHost {
public:
    virtual ~IPurchaseHost() = default;

    // The purchase system's kernel, once it is initialised.
    virtual void Attach(CKernel& kernel) { (void)kernel; }

    virtual const std::vector<const PaySetting*>& GetPayList() const = 0;

    // A server request is in flight.
    virtual bool IsSending() const = 0;
    // The screens allow a queued order to go now (no loading, no scene change, past the logo).
    virtual bool CanSendQueued() const = 0;
    // Queues EndRecharge without a receiver screen; false when nothing was queued.
    virtual bool SendEndRecharge(const std::string& orderNo, const std::string& receipt) = 0;
    // Queues GetAccountInfo without a receiver screen: its medal total brings back the medals of
    // orders the server accomplished while a crash kept them from the medal log. False when
    // nothing was queued.
    virtual bool SendAccountQuery() = 0;
    // Queues GetIncompleteOrderNos without a receiver screen; false when nothing was queued.
    virtual bool SendIncompleteOrdersQuery() = 0;

    virtual bool IsLoggedIn() const = 0;
    virtual void Login() = 0;

    virtual bool HasGeneral(int generalId) const = 0;
    // True when the general was added (false when he was there already or cannot be).
    virtual bool UnlockGeneral(int generalId) = 0;
    virtual bool IsSeatUnlocked(int seat) const = 0;
    virtual void UnlockSeat(int seat) = 0;
    // -1 while there is no purchase store.
    virtual int GetPurchaseCount(int itemId) const = 0;
    virtual void AddPurchaseCount(int itemId) = 0;
    // The product's medals, with their row in the medal log.
    virtual void GrantPurchaseMedals(int itemId) = 0;
    virtual void AddGold(int gold) = 0;
    // Every (item, count) of the product's prize items, each count in the item's units.
    virtual void AddPrizeItems(const PaySetting& product) = 0;
    virtual void PlayDeliverySound() = 0;
    virtual void FireUnlocked(const PaySetting& product) = 0;
    // Saves the headquarters and then the purchase record; false when a file was not written.
    virtual bool SaveHeadquarters() = 0;
};
