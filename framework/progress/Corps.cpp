/*
 * Holds the corps' own figures and takes its six banks through one life cycle: create, load, save,
 * delete. Currency changes go through SetGold and SetMedal, which cap the figure and publish it
 * for a mirrored corps; AddGold and AddMedal check the sum first. LoadBytes and SaveBytes wrap
 * Load and Save for raw bytes. Init must come before Load and Save, which use the banks without a
 * null check, while the battle's queries report nothing held until then.
 */
#include "framework/progress/Corps.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/objects/Technology.h"
#include "framework/data/GeneralRecords.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/progress/RecordValue.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

#include <algorithm>
#include <climits>

namespace {

// The items of the version reward, two of each.
constexpr int kVersionRewardItems[] = {601, 602};
constexpr int kVersionRewardCount = 2;
// A stored version above 1 counts as taken, so this value closes the reward until Reset or a
// loaded record lowers it.
constexpr int kRewardVersion = 2;

} // namespace

// Defined here, where the bank types are complete: unique_ptr needs the full type to delete a
// bank, and the header only declares them.
CCorps::CCorps() = default;

CCorps::~CCorps()
{
    DeleteBanks();
}

void CCorps::CreateBanks()
{
    m_itemBank = std::make_unique<CItemBank>();
    m_equipmentBank = std::make_unique<CEquipmentBank>();
    m_princessBank = std::make_unique<CPrincessBank>();
    m_generalBank = std::make_unique<CGeneralBank>();
    m_technology = std::make_unique<CTechnology>();
    m_equipmentShop = std::make_unique<CEquipmentShop>();
    // Initialised only once all six exist, so a bank that looks up another through the corps finds
    // a pointer that is not null, though that bank may not be initialised yet.
    m_itemBank->Init(m_context, this);
    m_equipmentBank->Init(m_context, this);
    m_princessBank->Init(m_context, this);
    m_generalBank->Init(m_context, this);
    m_technology->Init(m_context, this);
    m_equipmentShop->Init(m_context, this);
}

// Leaves the pointers null, so IsSetUp turns false and the battle's queries fall back to their
// empty answers.
void CCorps::DeleteBanks()
{
    m_itemBank.reset();
    m_equipmentBank.reset();
    m_princessBank.reset();
    m_generalBank.reset();
    m_technology.reset();
    m_equipmentShop.reset();
}

void CCorps::Init(IGameContext* context, bool mirrored)
{
    m_context = context;
    m_mirrored = mirrored;
    CreateBanks();
    // A remote player's corps keeps what it has until the peer's record arrives.
    if (!m_mirrored)
        return;
    // Covers only level, experience and repute; the two setters below publish gold and medals
    // themselves.
    PublishProgress();
    SetGold(START_GOLD);
    SetMedal(START_MEDALS);
}

void CCorps::Reset()
{
    DeleteBanks();
    // Set before Init, which publishes these figures for a mirrored corps. Init also restores the
    // starting gold and medals, but only when mirrored; a remote corps keeps its own.
    m_level = 1;
    m_exp = 0;
    m_reputeId = 1;
    m_rewardVersion = 1;
    Init(m_context, m_mirrored);
}

void CCorps::Load(const Game::ProtoBuf::CorpsArgs& record)
{
    // A record without a level (0) starts at the first.
    m_level = record.level() == 0 ? 1 : InRange("Corps", "level", record.level(), 1, MAX_LEVEL);
    m_exp = NotNegative("Corps", "experience", record.exp());
    SetGold(InRange("Corps", "gold", record.money(), 0, MAX_CURRENCY));
    SetMedal(InRange("Corps", "medals", record.medal(), 0, MAX_CURRENCY));
    m_value = NotNegative("Corps", "value", record.value());
    SetPlayerName(record.name().c_str());
    if (record.reputeid() > 0) {
        m_reputeId = record.reputeid();
        if (m_mirrored)
            m_context->SetInt("ReputeId", m_reputeId);
    }
    // An absent field gives 0, which still leaves the version reward open, as GiveVersionReward
    // tests for a version above 1.
    m_rewardVersion = record.rewardversion();
    m_date = record.date();
    // Gold, medals and name were already published by their setters above.
    if (m_mirrored) {
        m_context->SetInt("Exp", m_exp);
        m_context->SetInt("CorpsLevel", m_level);
        m_context->SetInt("GameDate", m_date);
    }
    // The general bank repairs duplicated generals into the equipment bank and the medals, so
    // both are loaded first.
    m_itemBank->Load(record);
    m_equipmentBank->Load(record);
    m_princessBank->Load(record);
    m_generalBank->Load(record);
    m_technology->Load(record);
    m_equipmentShop->Load(record);
}

void CCorps::Save(Game::ProtoBuf::CorpsArgs& record) const
{
    record.set_level(m_level);
    record.set_exp(m_exp);
    record.set_money(m_gold);
    record.set_medal(m_medal);
    record.set_value(m_value);
    record.set_date(m_date);
    record.set_name(m_name);
    record.set_reputeid(m_reputeId);
    record.set_rewardversion(m_rewardVersion);
    m_itemBank->Save(record);
    m_equipmentBank->Save(record);
    m_princessBank->Save(record);
    m_generalBank->Save(record);
    m_technology->Save(record);
    m_equipmentShop->Save(record);
}

bool CCorps::LoadBytes(const uint8_t* data, size_t size)
{
    Game::ProtoBuf::CorpsArgs record;
    // ParseFromArray takes an int, so the size is checked before the cast. Parsing into a local
    // record keeps a failed read away from the corps.
    if (size > size_t(INT_MAX) || !record.ParseFromArray(data, int(size))) {
        LogError("Corps: the %zu bytes are not a readable corps record; the corps stays as it was", size);
        return false;
    }
    Load(record);
    return true;
}

std::string CCorps::SaveBytes() const
{
    Game::ProtoBuf::CorpsArgs record;
    Save(record);
    return record.SerializeAsString();
}

void CCorps::PublishProgress()
{
    m_context->SetInt("Exp", m_exp);
    m_context->SetInt("CorpsLevel", m_level);
    m_context->SetInt("ReputeId", m_reputeId);
}

bool CCorps::SetGold(int gold)
{
    if (gold < 0) {
        LogError("Corps: gold %d refused, gold stays %d", gold, m_gold);
        return false;
    }
    // Too much is capped, not refused: 1200000 becomes 999999 and the call still returns true.
    m_gold = std::min(gold, MAX_CURRENCY);
    if (m_mirrored)
        m_context->SetInt("Gold", m_gold);
    return true;
}

bool CCorps::SetMedal(int medal)
{
    if (medal < 0) {
        LogError("Corps: medals %d refused, medals stay %d", medal, m_medal);
        return false;
    }
    m_medal = std::min(medal, MAX_CURRENCY);
    if (m_mirrored)
        m_context->SetInt("Medal", m_medal);
    return true;
}

int CCorps::AddGold(int amount)
{
    if (amount == 0)
        return m_gold;
    // Widened so that a huge amount cannot wrap round.
    const long long sum = static_cast<long long>(m_gold) + amount;
    // With 300 held, an amount of -500 gives -200 and is refused. The caller gets 300 back, so a
    // refusal shows only as unchanged gold.
    if (sum < 0) {
        LogError("Corps: paying %d gold with %d held refused", -amount, m_gold);
        return m_gold;
    }
    // The cap comes before the cast to int: 999000 plus 5000 is stored as 999999.
    SetGold(int(std::min<long long>(sum, MAX_CURRENCY)));
    return m_gold;
}

int CCorps::AddMedal(int amount, int weight)
{
    if (amount == 0)
        return m_medal;
    const long long sum = static_cast<long long>(m_medal) + amount;
    if (sum < 0) {
        LogError("Corps: paying %d medals with %d held refused", -amount, m_medal);
        return m_medal;
    }
    // Paying medals out leaves the value alone. An amount of 50 with weight 2 raises it by 100,
    // with weight 0 not at all.
    if (amount > 0)
        m_value += amount * weight;
    SetMedal(int(std::min<long long>(sum, MAX_CURRENCY)));
    return m_medal;
}

void CCorps::SetPlayerName(const char* name)
{
    m_name = name ? name : "";
    if (m_mirrored)
        m_context->SetString("PlayerName", m_name.c_str());
}

bool CCorps::GiveVersionReward(std::vector<std::pair<int, int>>& out)
{
    if (m_rewardVersion > 1)
        return false;
    m_rewardVersion = kRewardVersion;
    for (int item : kVersionRewardItems) {
        // Appended to the caller's list, which is not cleared first, while the bank receives the
        // same items.
        out.emplace_back(item, kVersionRewardCount);
        m_itemBank->AddItem(item, kVersionRewardCount);
    }
    return true;
}

CGeneral* CCorps::FindGeneral(int id) const
{
    return m_generalBank ? m_generalBank->GetGeneral(id) : nullptr;
}

int CCorps::FindPrincessGeneral(int group) const
{
    const PrincessSlot* princess = m_princessBank ? m_princessBank->FindPrincessByGroup(group) : nullptr;
    // 0 stands both for no princess in the group and for a corps without banks.
    return princess ? princess->setting->generalId : 0;
}

bool CCorps::HasPrincess(int princessId) const
{
    // Index 0 is a valid place, so the test must include it.
    return m_princessBank && m_princessBank->GetPrincessIndex(princessId) >= 0;
}

int CCorps::GetItemSlotCount(int itemId) const
{
    const ItemSlot* slot = m_itemBank ? m_itemBank->GetSlotByItemId(itemId) : nullptr;
    return slot ? slot->count : 0;
}

bool CCorps::HasItems(const ItemList& items) const
{
    return m_itemBank && m_itemBank->HasItems(items);
}

void CCorps::RemoveItems(const ItemList& items)
{
    if (m_itemBank)
        m_itemBank->RemoveItems(items);
}

bool CCorps::RemoveItem(int itemId, int count)
{
    return m_itemBank && m_itemBank->RemoveItem(itemId, count);
}

int CCorps::GetEquipmentCount(int equipmentId) const
{
    return m_equipmentBank ? m_equipmentBank->GetEquipmentCount(equipmentId) : 0;
}

bool CCorps::RemoveEquipment(int equipmentId)
{
    return m_equipmentBank && m_equipmentBank->RemoveEquipment(equipmentId);
}

int CCorps::AddEquipment(int equipmentId)
{
    // Without a bank the answer is -1, whereas the counts above answer 0.
    return m_equipmentBank ? m_equipmentBank->AddEquipment(equipmentId) : -1;
}
