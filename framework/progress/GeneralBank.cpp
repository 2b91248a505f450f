/*
 * Owns two lists of generals, the corps' own and the tutorial's, next to the set of granted prizes
 * and the set of locked seats. GetGeneral, dismissal and the sorted list choose between the two by
 * asking the context whether a tutorial runs, while saving, seat counts, unlocking and release
 * work on the corps' list. Init must come first, because the settings are reached through the
 * stored context. Load rebuilds the state from a record and Save appends it to one. The pointers
 * handed out are borrowed and end with the general's removal from his list.
 */
#include "framework/progress/GeneralBank.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/RecordValue.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

#include <algorithm>
#include <tuple>

namespace {

// Dismissing a general gives back this share of the medals spent on him.
constexpr double kDismissRefundShare = 0.8;

// The result is borrowed from the list. Each general has his own heap object, so the pointer
// survives growth of the list and dies only when he is erased or the list is cleared.
CGeneral* FindIn(const std::vector<std::unique_ptr<CGeneral>>& list, int id)
{
    for (const auto& general : list) {
        if (general->GetId() == id)
            return general.get();
    }
    return nullptr;
}

} // namespace

// Defined here because the header only declares CGeneral, and the lists of unique_ptr need the
// full type to destroy their elements.
CGeneralBank::CGeneralBank() = default;

CGeneralBank::~CGeneralBank()
{
    Clear();
}

void CGeneralBank::Init(IGameContext* context, CCorps* corps)
{
    m_context = context;
    m_corps = corps;
    // The seats are only ever inserted below, so locks left from an earlier Init would stay
    // without this. The generals and prizes are not touched by Init.
    m_lockedSeats.clear();
    LockProductSeats();
}

void CGeneralBank::LockProductSeats()
{
    for (const PaySetting* product : m_context->GetSettings().GetPayList()) {
        // A seat of 0 or less means the product opens none. The set keeps a seat once: products
        // with seats 3, 3 and 0 lock one seat, which leaves 11 of the 12.
        if (product->seat > 0)
            m_lockedSeats.insert(product->seat);
    }
}

void CGeneralBank::Clear()
{
    m_generals.clear();
    m_tutorialGenerals.clear();
    m_prizeGenerals.clear();
    m_lockedSeats.clear();
}

void CGeneralBank::Load(const Game::ProtoBuf::CorpsArgs& record)
{
    // This also drops the product seats that Init locked, so the record alone decides which seats
    // are locked afterwards.
    Clear();
    // Holds only ids whose general was really made. If a first entry fails on its ranks, a later
    // entry with the same id is still tried as the original and not treated as a duplicate.
    std::set<int> created;
    int takeBack = 0;
    for (const Game::ProtoBuf::GeneralArgs& entry : record.generals()) {
        if (!m_context->GetSettings().GetGeneralSetting(entry.id())) {
            LogError("General bank: general %d of the record has no general setting and is dropped", entry.id());
            continue;
        }
        if (created.count(entry.id()) != 0) {
            takeBack += RepairDuplicate(entry);
            continue;
        }
        if (std::unique_ptr<CGeneral> general = CreateFromRecord(entry)) {
            created.insert(entry.id());
            m_generals.push_back(std::move(general));
        }
    }
    m_prizeGenerals.insert(record.prizegenerals().begin(), record.prizegenerals().end());
    // The record lists the seats still locked: a record without any has every seat open, whether
    // or not a bank wrote it.
    m_lockedSeats.insert(record.lockseats().begin(), record.lockseats().end());
    // Taken back once, after all duplicates have been refunded, so those refunds count as medals
    // held. With 50 held and 80 to take back, 50 are taken and the corps ends at 0.
    if (takeBack > 0)
        m_corps->AddMedal(-std::min(takeBack, m_corps->GetMedal()), 0);
}

// The caller adds the result to a list. A general whose ranks are refused is destroyed on return,
// before any equipment or skill of the entry is applied.
std::unique_ptr<CGeneral> CGeneralBank::CreateFromRecord(const Game::ProtoBuf::GeneralArgs& entry)
{
    auto general = std::make_unique<CGeneral>(*m_context);
    if (!general->Init(entry.id(), entry.militaryrank(), entry.nobilityrank())) {
        LogError("General bank: general %d of the record has military rank %d or nobility %d without setting",
                 entry.id(), entry.militaryrank(), entry.nobilityrank());
        return nullptr;
    }
    general->SetCorps(m_corps);
    general->SetExp(NotNegative("General bank", "experience", entry.exp()));
    // A list longer than the slots is reported and refused: the general keeps his slots empty.
    (void)general->LoadEquipments(std::vector<int>(entry.equipments().begin(), entry.equipments().end()));
    for (int skill : entry.skillids())
        general->AddSkill(skill, -1);
    general->SetConsumeMedal(NotNegative("General bank", "medals spent", entry.consumemedal()));
    return general;
}

// Pays the copy's spent medals in full at once, without the dismissal share, but only returns the
// product medals for Load to subtract. With 100 spent on the copy and a product of 60 medals, the
// corps gains 40 in the end.
int CGeneralBank::RepairDuplicate(const Game::ProtoBuf::GeneralArgs& entry)
{
    // A negative figure can only come from a damaged record: it refunds nothing.
    if (entry.consumemedal() > 0)
        m_corps->AddMedal(entry.consumemedal(), 0);
    for (int id : entry.equipments()) {
        // Skips the -1 that Save writes for an empty slot, as well as ids the settings do not
        // know.
        if (id > 0 && m_context->GetSettings().GetEquipmentSetting(id))
            m_corps->GetEquipmentBank()->AddEquipment(id);
    }
    int medals = 0;
    for (const PaySetting* product : m_context->GetSettings().GetPayList()) {
        if (product->prizeGeneralId == entry.id())
            medals += product->medals;
    }
    return medals;
}

// Appends to the record without clearing it, so a record that already holds generals would list
// them twice and the next Load would treat them as duplicates.
void CGeneralBank::Save(Game::ProtoBuf::CorpsArgs& record) const
{
    for (const auto& general : m_generals) {
        Game::ProtoBuf::GeneralArgs* entry = record.add_generals();
        entry->set_id(general->GetId());
        entry->set_militaryrank(general->GetMilitaryRank()->id);
        entry->set_nobilityrank(general->GetNobilityRank()->level);
        for (int slot = 0; slot < CGeneral::EQUIPMENT_SLOTS; ++slot) {
            const int id = general->GetEquipmentId(slot);
            // Every slot writes an entry, empty ones as -1, so the position in the list keeps
            // telling which slot a piece belongs to.
            entry->add_equipments(id > 0 ? id : -1);
        }
        for (int index = 0; index < std::min(general->GetSkillCount(), CGeneral::MAX_SKILLS); ++index) {
            if (const SkillSetting* skill = general->GetSkillByIndex(index, false))
                entry->add_skillids(skill->id);
        }
        entry->set_exp(general->GetExp());
        entry->set_consumemedal(general->GetConsumeMedal());
    }
    // Prizes are stored apart from the generals because a prize can be recorded while no seat was
    // free for him.
    for (int id : m_prizeGenerals)
        record.add_prizegenerals(id);
    for (int seat : m_lockedSeats)
        record.add_lockseats(seat);
    // Older games read these two; ours writes them fixed and never reads them.
    record.set_compensatemedals(0);
    record.set_compensatestate(1);
}

// Asked anew on each call, so the same id can lead to a different object once a tutorial starts or
// ends.
const std::vector<std::unique_ptr<CGeneral>>& CGeneralBank::ChosenList() const
{
    return m_context->IsTutorialRunning() ? m_tutorialGenerals : m_generals;
}

CGeneral* CGeneralBank::GetGeneral(int id) const
{
    return FindIn(ChosenList(), id);
}

std::unique_ptr<CGeneral> CGeneralBank::CreateGeneral(int id)
{
    const GeneralSetting* setting = m_context->GetSettings().GetGeneralSetting(id);
    if (!setting) {
        LogError("General bank: general %d has no general setting", id);
        return nullptr;
    }
    auto general = std::make_unique<CGeneral>(*m_context);
    if (!general->Init(id, setting->initMilitary, setting->initTitleLv)) {
        LogError("General bank: general %d starts at a military rank %d or nobility %d without setting", id,
                 setting->initMilitary, setting->initTitleLv);
        return nullptr;
    }
    general->SetCorps(m_corps);
    return general;
}

// Seats are not checked here; a caller that must respect them asks IsSeatFull first.
CGeneral* CGeneralBank::UnlockGeneral(int id)
{
    // Owned is judged on the list the general joins, whatever the tutorial shows.
    if (FindIn(m_generals, id))
        return nullptr;
    std::unique_ptr<CGeneral> general = CreateGeneral(id);
    if (!general)
        return nullptr;
    m_generals.push_back(std::move(general));
    return m_generals.back().get();
}

bool CGeneralBank::AddPrizeGeneral(int id)
{
    // Recorded before the seat check, so a prize that finds no free seat still counts as granted,
    // and a second call for him returns false.
    if (!m_prizeGenerals.insert(id).second)
        return false;
    // Null for a general held already, who needs no seat, or (logged) for one without a setting.
    if (GetGeneralCount() < GetSeatCount())
        (void)UnlockGeneral(id);
    return true;
}

bool CGeneralBank::TakesNoSeat(const CGeneral& general)
{
    return general.GetSetting() && general.GetSetting()->noSeat;
}

int CGeneralBank::GetNoSeatGeneralCount() const
{
    return int(std::count_if(m_generals.begin(), m_generals.end(),
                             [](const auto& general) { return TakesNoSeat(*general); }));
}

int CGeneralBank::GetSeatCount() const
{
    // With 2 no-seat generals held and 3 seats locked this gives 2 + 12 - 3 = 11. The no-seat
    // generals are in the count of generals held as well, so they cancel out when the two are
    // compared, and 9 others fill the seats.
    return GetNoSeatGeneralCount() + BASE_SEATS - int(m_lockedSeats.size());
}

bool CGeneralBank::IsSeatFull() const
{
    return GetGeneralCount() >= GetSeatCount();
}

// Appends to the list and returns its whole size, so entries the caller had in it are counted too.
int CGeneralBank::GetNoSeatGenerals(std::vector<CGeneral*>& out) const
{
    for (const auto& general : m_generals) {
        if (TakesNoSeat(*general))
            out.push_back(general.get());
    }
    return int(out.size());
}

int CGeneralBank::GetSeatGenerals(std::vector<CGeneral*>& out) const
{
    for (const auto& general : m_generals) {
        if (!TakesNoSeat(*general))
            out.push_back(general.get());
    }
    return int(out.size());
}

int CGeneralBank::GetSortedGenerals(std::vector<CGeneral*>& out) const
{
    if (m_context->IsTutorialRunning()) {
        for (const auto& general : ChosenList())
            out.push_back(general.get());
        return int(out.size());
    }
    // Ascending by quality, then army type; the id settles ties, so the order does not depend on
    // when a general joined.
    const auto byQuality = [](const CGeneral* a, const CGeneral* b) {
        return std::make_tuple(a->GetSetting()->quality, a->GetSetting()->armyType, a->GetId()) <
               std::make_tuple(b->GetSetting()->quality, b->GetSetting()->armyType, b->GetId());
    };
    // Marks where the caller's own entries end, so they are not sorted. With 1 entry present, 2
    // no-seat and 5 seat generals, the sorted ranges are 1 to 3 and 3 to 8, ends excluded.
    const size_t start = out.size();
    GetNoSeatGenerals(out);
    const size_t seatStart = out.size();
    GetSeatGenerals(out);
    std::sort(out.begin() + std::ptrdiff_t(start), out.begin() + std::ptrdiff_t(seatStart), byQuality);
    std::sort(out.begin() + std::ptrdiff_t(seatStart), out.end(), byQuality);
    return int(out.size());
}

int CGeneralBank::GetDismissRefund(int id) const
{
    const CGeneral* general = GetGeneral(id);
    // 99 medals spent give 79.2, cut to 79.
    return general ? int(general->GetConsumeMedal() * kDismissRefundShare) : 0;
}

bool CGeneralBank::DismissGeneral(int id)
{
    // The general that was found is the one let go: while a tutorial runs that is the tutorial's.
    std::vector<std::unique_ptr<CGeneral>>& list = m_context->IsTutorialRunning() ? m_tutorialGenerals : m_generals;
    CGeneral* general = FindIn(list, id);
    if (!general)
        return false;
    // An empty slot has nothing to give back.
    for (int slot = 0; slot < CGeneral::EQUIPMENT_SLOTS; ++slot)
        (void)general->UnmountEquipment(slot);
    // Must precede the erase: the refund looks the general up by id and would be 0 once he is
    // gone.
    m_corps->AddMedal(GetDismissRefund(id), 0);
    EraseFrom(list, id);
    return true;
}

// Lets him go without a refund and without returning his equipment, and from the corps' list even
// while a tutorial runs. An id not held changes nothing.
void CGeneralBank::ReleaseGeneral(int id)
{
    EraseFrom(m_generals, id);
}

void CGeneralBank::EraseFrom(std::vector<std::unique_ptr<CGeneral>>& list, int id)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [id](const auto& general) { return general->GetId() == id; });
    if (found != list.end())
        list.erase(found);
}

void CGeneralBank::AddTutorialsGeneral(int id)
{
    if (FindIn(m_tutorialGenerals, id))
        return;
    if (std::unique_ptr<CGeneral> general = CreateGeneral(id))
        m_tutorialGenerals.push_back(std::move(general));
}

void CGeneralBank::ClearTutorialsGenerals()
{
    m_tutorialGenerals.clear();
}

void CGeneralBank::ClearBattleLinks()
{
    // Both ends: an army that outlives the battle screen must not keep a general the bank may
    // let go later.
    for (const auto& general : m_generals) {
        // The army is told first, since the link to it is gone once the general's side is cleared.
        if (CUnitArmy* army = general->GetArmy())
            army->ForgetGeneral(general.get());
        general->SetArmy(nullptr);
    }
    ClearTutorialsGenerals();
}
