/*
 * Stands in for the two sides the purchase system talks to, the game and the store, so a test can
 * drive it step by step without a network. Calls from the system are noted in public fields, and
 * switches set by the test decide how they are answered. A request accepted by the game side marks
 * it as sending until the test calls Answered. The store side stays silent until the test calls
 * Report, which needs a listener, so the store must be given to a system first.
 */
#pragma once

#include "framework/data/CampaignRecords.h"
#include "framework/online/purchase/IAPProtocol.h"
#include "framework/online/purchase/IPurchaseHost.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The game as the purchase system sees it, with goods counted instead of given: products 4
// (medals), 1 (a general with medals), 8 (a seat), 15 (the medal pack) and 16 (the general pack).
class CRecordingPurchaseHost : public IPurchaseHost {
public:
    CRecordingPurchaseHost()
    {
        // Filled by position, so the values must follow the member order of PaySetting. The order
        // of these calls is the order of the pay list, which tests rely on.
        Add({4, "0.99", "", 0, 0, 60, 0, 0, "", {}, 0});
        Add({1, "9.99", "", 0, 0, 100, 9, 0, "", {}, 0});
        Add({8, "0.99", "", 0, 0, 0, 0, 3, "", {}, 0});
        Add({15, "2.99", "", 0, 500, 50, 0, 0, "", {{201, 2}}, 0});
        Add({16, "4.99", "", 0, 100, 0, 12, 0, "", {}, 20});
    }

    const std::vector<const PaySetting*>& GetPayList() const override { return m_payList; }
    bool IsSending() const override { return sending; }
    bool CanSendQueued() const override { return canSendQueued; }
    bool SendEndRecharge(const std::string& orderNo, const std::string& receipt) override
    {
        // A refused request leaves no trace: nothing is noted and sending stays as it was. The
        // flag is not checked here either, so a request made while another is open would show up
        // as an extra entry.
        if (!network)
            return false;
        sent.emplace_back(orderNo, receipt);
        sending = true;
        return true;
    }
    bool SendAccountQuery() override
    {
        if (!network)
            return false;
        // Counts accepted queries only, as the network check comes first.
        ++accountQueries;
        sending = true;
        return true;
    }
    bool SendIncompleteOrdersQuery() override
    {
        if (!network)
            return false;
        ++incompleteQueries;
        sending = true;
        return true;
    }
    bool IsLoggedIn() const override { return loggedIn; }
    // Does not set loggedIn, so a login stays pending until the test resumes or cancels the
    // purchase.
    void Login() override { ++logins; }
    bool HasGeneral(int generalId) const override { return generals.count(generalId) != 0; }
    // True only if the general was not owned yet, because insert reports whether it added
    // something.
    bool UnlockGeneral(int generalId) override { return generals.insert(generalId).second; }
    bool IsSeatUnlocked(int seat) const override { return seats.count(seat) != 0; }
    void UnlockSeat(int seat) override { seats.insert(seat); }
    int GetPurchaseCount(int itemId) const override
    {
        // Looks up without operator[], which would add a zero entry and spoil comparisons of the
        // whole map.
        const auto found = counts.find(itemId);
        return found == counts.end() ? 0 : found->second;
    }
    void AddPurchaseCount(int itemId) override { ++counts[itemId]; }
    // Notes the item and not the amount, so a repeated grant is seen as a repeated id.
    void GrantPurchaseMedals(int itemId) override { medalGrants.push_back(itemId); }
    void AddGold(int amount) override { gold += amount; }
    void AddPrizeItems(const PaySetting& product) override { itemGrants.push_back(product.id); }
    void PlayDeliverySound() override { ++sounds; }
    void FireUnlocked(const PaySetting& product) override { unlockEvents.push_back(product.id); }
    bool SaveHeadquarters() override
    {
        ++saves;
        return true;
    }

    // The in-flight request was answered.
    void Answered() { sending = false; }

    bool sending = false;
    bool canSendQueued = true;
    bool network = true;
    bool loggedIn = true;
    int logins = 0;
    int accountQueries = 0;
    int incompleteQueries = 0;
    std::vector<std::pair<std::string, std::string>> sent;
    std::set<int> generals;
    std::set<int> seats;
    std::map<int, int> counts;
    std::vector<int> medalGrants;
    std::vector<int> itemGrants;
    std::vector<int> unlockEvents;
    int gold = 0;
    int sounds = 0;
    int saves = 0;

private:
    void Add(PaySetting pay)
    {
        // Each setting has its own allocation, so the pointers in m_payList stay valid when m_pays
        // grows.
        m_pays.push_back(std::make_unique<PaySetting>(std::move(pay)));
        m_payList.push_back(m_pays.back().get());
    }

    // Owns the settings that m_payList points to. Add extends both together, which keeps them in
    // the same order.
    std::vector<std::unique_ptr<PaySetting>> m_pays;
    std::vector<const PaySetting*> m_payList;
};

// A store whose answers the test gives: it records what it was asked and reports when told.
class CScriptedStore : public CIAPProtocol {
public:
    void RequestProducts(int itemId) override { requested.push_back(itemId); }
    bool Purchase(int itemId, const std::string& orderNo) override
    {
        // Noted before the answer, so refused purchases count as well.
        purchases.emplace_back(itemId, orderNo);
        return acceptsPurchases;
    }
    bool Restore() override
    {
        ++restores;
        return canRestore;
    }
    void FinishTransaction(int itemId) override { finished.push_back(itemId); }
    bool KeepsPendingOrders() const override { return keepsPending; }
    bool NeedsLogin() const override { return needsLogin; }

    void Report(int itemId, const std::string& orderNo, int status, const std::string& receipt = "receipt")
    {
        // Calls the system directly, so the effects of a report can be checked as soon as it
        // returns.
        GetListener()->OnTransaction(this, itemId, orderNo, status, receipt);
    }

    bool acceptsPurchases = true;
    bool canRestore = true;
    bool keepsPending = false;
    bool needsLogin = false;
    int restores = 0;
    std::vector<int> requested;
    std::vector<std::pair<int, std::string>> purchases;
    std::vector<int> finished;
};
