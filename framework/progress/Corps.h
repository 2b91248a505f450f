#pragma once

#include "framework/battle/objects/ICorps.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEquipmentBank;
class CEquipmentShop;
class CGeneralBank;
class CItemBank;
class CPrincessBank;
class IGameContext;
namespace Game::ProtoBuf {
class CorpsArgs;
}

// The player's corps: gold, medals, level, experience, name, repute, the value that ranks saves,
// and the banks it owns. Only the local player's corps is mirrored: its values are published as
// kernel properties, which screens watch. The battle reaches it as its ICorps.
class CCorps : public ICorps {
public:
    // Gold and medals never pass this.
    static constexpr int MAX_CURRENCY = 999999;
    // Nothing in the game raises the corps' level yet; a record above this was not written by it.
    static constexpr int MAX_LEVEL = 99;
    // What a new local corps starts with.
    static constexpr int START_GOLD = 1000;
    static constexpr int START_MEDALS = 500;

    CCorps();
    ~CCorps() override;
    CCorps(const CCorps&) = delete;
    CCorps& operator=(const CCorps&) = delete;

    // Creates and initialises the banks; a mirrored corps publishes its values and starts with
    // the new corps' gold and medals.
    void Init(IGameContext* context, bool mirrored);
    // A new headquarters: new banks, level 1, exp 0, repute 1, reward version 1; the name, date
    // and value stay.
    void Reset();
    // Applies a corps record (a headquarters save, a cloud save, the peer's corps packet); an
    // absent field reads as 0. The level is at least 1; repute id 0 keeps the current one. A
    // negative figure (gold, medals, level, experience, value) is read as 0 and logged.
    void Load(const Game::ProtoBuf::CorpsArgs& record);
    // Fills a fresh record with the corps and its banks.
    void Save(Game::ProtoBuf::CorpsArgs& record) const;
    // The record serialised by itself. False (logged), the corps unchanged, for bytes that are
    // not a corps record.
    [[nodiscard]] bool LoadBytes(const uint8_t* data, size_t size);
    std::string SaveBytes() const;

    // A negative value is refused (logged, false) and nothing changes: a damaged record or a
    // payment that was not checked must not break the corps.
    bool SetGold(int gold);
    bool SetMedal(int medal);
    // Returns the new gold. A change that would take the gold below 0 is refused and logged, and
    // the gold stays as it was.
    int AddGold(int amount) override;
    // Returns the new medals; a positive amount raises the value by amount x weight (0 refund,
    // 1 earned or spent in play, 2 entered through the medal log). A change below 0 is refused
    // and logged.
    int AddMedal(int amount, int weight) override;
    void SetPlayerName(const char* name);
    // Gives items 601 and 602 (two each) once per reward version; false when already taken.
    [[nodiscard]] bool GiveVersionReward(std::vector<std::pair<int, int>>& out);

    IGameContext* GetContext() const { return m_context; }
    bool IsMirrored() const { return m_mirrored; }
    int GetLevel() const { return m_level; }
    int GetExp() const { return m_exp; }
    int GetReputeId() const { return m_reputeId; }
    int GetRewardVersion() const { return m_rewardVersion; }
    const std::string& GetName() const { return m_name; }
    int GetGold() const override { return m_gold; }
    int GetMedal() const override { return m_medal; }
    int GetDate() const { return m_date; }
    int GetValue() const { return m_value; }

    CItemBank* GetItemBank() const { return m_itemBank.get(); }
    CEquipmentBank* GetEquipmentBank() const { return m_equipmentBank.get(); }
    CPrincessBank* GetPrincessBank() const { return m_princessBank.get(); }
    CGeneralBank* GetGeneralBank() const { return m_generalBank.get(); }
    CTechnology* GetTechnology() const override { return m_technology.get(); }
    CEquipmentShop* GetEquipmentShop() const { return m_equipmentShop.get(); }

    // The battle's view of the banks; a corps not yet initialised holds nothing.
    bool IsSetUp() const override { return m_generalBank != nullptr; }
    CGeneral* FindGeneral(int id) const override;
    int FindPrincessGeneral(int group) const override;
    bool HasPrincess(int princessId) const override;
    int GetItemSlotCount(int itemId) const override;
    bool HasItems(const ItemList& items) const override;
    void RemoveItems(const ItemList& items) override;
    bool RemoveItem(int itemId, int count) override;
    int GetEquipmentCount(int equipmentId) const override;
    bool RemoveEquipment(int equipmentId) override;
    int AddEquipment(int equipmentId) override;

private:
    void CreateBanks();
    void DeleteBanks();
    void PublishProgress();

    IGameContext* m_context = nullptr;
    bool m_mirrored = false;
    std::unique_ptr<CItemBank> m_itemBank;
    std::unique_ptr<CEquipmentBank> m_equipmentBank;
    std::unique_ptr<CPrincessBank> m_princessBank;
    std::unique_ptr<CGeneralBank> m_generalBank;
    std::unique_ptr<CTechnology> m_technology;
    std::unique_ptr<CEquipmentShop> m_equipmentShop;
    int m_level = 1;
    int m_exp = 0;
    int m_reputeId = 1;
    int m_rewardVersion = 1;
    std::string m_name;
    int m_gold = 0;
    int m_medal = 0;
    int m_date = 0;
    int m_value = 0;
};
