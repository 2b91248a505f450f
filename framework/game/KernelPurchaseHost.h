#pragma once

#include "framework/online/purchase/IPurchaseHost.h"

// The purchase system's view of the running game: the kernel's settings, its player corps, the
// purchase and medal-log stores, the screens' state and the server's request queue.
class CKernelPurchaseHost : public IPurchaseHost {
public:
    void Attach(CKernel& kernel) override { m_kernel = &kernel; }

    const std::vector<const PaySetting*>& GetPayList() const override;
    bool IsSending() const override;
    bool CanSendQueued() const override;
    bool SendEndRecharge(const std::string& orderNo, const std::string& receipt) override;
    bool SendAccountQuery() override;
    bool SendIncompleteOrdersQuery() override;
    // The sandbox store asks for no sign-in.
    bool IsLoggedIn() const override { return true; }
    void Login() override {}
    bool HasGeneral(int generalId) const override;
    bool UnlockGeneral(int generalId) override;
    bool IsSeatUnlocked(int seat) const override;
    void UnlockSeat(int seat) override;
    int GetPurchaseCount(int itemId) const override;
    void AddPurchaseCount(int itemId) override;
    void GrantPurchaseMedals(int itemId) override;
    void AddGold(int gold) override;
    void AddPrizeItems(const PaySetting& product) override;
    void PlayDeliverySound() override;
    void FireUnlocked(const PaySetting& product) override;
    bool SaveHeadquarters() override;

private:
    CKernel* m_kernel = nullptr;
};
