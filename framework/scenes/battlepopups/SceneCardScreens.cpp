/*
 * Fills the pop-up lists for producing a card, playing a held card and using a battle item, and
 * turns the chosen row into an action. The scenes override the hooks of CSceneBuildList: FillList
 * builds the rows, ShowEntry describes the chosen one, Check gives the reason for a refusal and
 * Carry acts on the choice. Both card scenes keep the setting behind each row in m_cards, and
 * their later hooks index that array, so FillList has to run before them. The item scene stores
 * nothing and maps its rows through kItems.
 */
#include "framework/scenes/battlepopups/SceneCardScreens.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/ICorps.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"

namespace {


// A missing setting is logged and handed back as null, so the callers keep that null in their row
// and test for it.
const CardSetting* FirstCardOfType(const CUnitCountry& country, int type)
{
    const CardSetting* card = country.GetContext().GetSettings().GetCardSettingByType(type);
    if (!card)
        LogError("no card of type %d in the card settings: its row shows as unavailable", type);
    return card;
}

// The card's name and picture in the row, and its name and effect in the description.
void ShowCardRow(CElement* row, const CardSetting& card)
{
    if (auto* name = dynamic_cast<CLabel*>(FindIn(row, "lbl_item_name")))
        name->SetText(card.name);
    SetImageOf(FindIn(row, "img_item_tactic"), FormatString("tactic_%d.png", card.type));
}

// A null card is allowed and gives the unavailable text. The effect is also left blank for a card
// without a buff.
void ShowCardDescription(CKernel* kernel, CElement* desc, const CardSetting* card)
{
    auto* name = dynamic_cast<CLabel*>(FindIn(desc, "lbl_tactic_name"));
    if (name)
        name->SetText(card ? card->name : "unavailable");
    SetLabelOf(FindIn(desc, "lbl_tactic_desc"), card && card->buff ? FormatBuffDesc(kernel, *card->buff) : "");
}

} // namespace

std::array<int, kCardTypeCount> HeldCardTypesFirst(const CUnitCountry& country)
{
    std::array<int, kCardTypeCount> types{1, 2, 3, 4, 5, 6};
    size_t held = 0;
    // Each held type is swapped into the next front place. Since held never passes j, the type
    // swapped back has already been tested or is the same one. Holding 3 and 5 turns 1 2 3 4 5 6
    // into 3 2 1 4 5 6 and then 3 5 1 4 2 6.
    for (size_t j = 0; j < types.size(); ++j) {
        if (country.GetNumCards(types[j]) > 0)
            std::swap(types[held++], types[j]);
    }
    return types;
}

// ---- Card production ----

void CSceneTactics::FillList()
{
    const CUnitCountry* country = Shown();
    List()->SetItemCount(kCardTypeCount);
    if (!country)
        return;
    // Cards still in production count towards the limit: 4 finished and 2 in production show as
    // 6/9.
    AddTitleCounter(GetForm(), "lbl_card_num",
                    FormatString("%d/%d", country->GetTotalCards() + country->GetCardsInProduction(), kMaxCards));
    // The college belongs to the city linked to this area, which need not be the area itself. If
    // any link in the chain is missing, the level falls to 0 and every card that asks for level 1
    // or more is locked.
    const CUnitArea* cityArea = Area().GetCityLink();
    const CUnitBuilding* city = cityArea ? cityArea->GetBuilding() : nullptr;
    const FacilitySetting* college = city ? city->GetFacilitySetting(CUnitBuilding::FACILITY_CARD) : nullptr;
    const int cardsLevel = college ? college->cardsLv : 0;
    for (int i = 0; i < kCardTypeCount; ++i) {
        // Row i stands for card type i + 1, as types count from 1. The entry is stored even when
        // null, because Check and CostOf read it by row.
        const CardSetting* card = m_cards[size_t(i)] = FirstCardOfType(*country, i + 1);
        CElement* row = List()->GetItem(i);
        if (!card)
            continue;
        ShowCardRow(row, *card);
        SetLabelOf(FindIn(row, "lbl_dev_cd"), std::to_string(card->developTime));
        // A city with cardsLv 1 locks a card of level 2, while a card of level 1 stays open.
        const bool locked = cardsLevel < card->level;
        ShowElement(FindIn(row, "group_lock"), locked);
        if (!locked)
            continue;
        if (CElement* image = FindIn(row, "img_item_tactic"))
            image->SetColor(kLockedRowTint);
        // The lock label names the facility row found under the card's own level, not the one the
        // city has now.
        const FacilitySetting* unlocks =
            country->GetContext().GetSettings().GetFacilitySetting(CUnitBuilding::FACILITY_CARD, card->level);
        if (auto* lock = dynamic_cast<CLabel*>(FindIn(row, "lbl_lock")))
            lock->SetText(unlocks ? unlocks->name : std::string("unavailable"));
    }
}

void CSceneTactics::ShowEntry(int index)
{
    // Walks all rows so that the previously chosen one loses its production time when another is
    // picked.
    for (int i = 0; i < kCardTypeCount; ++i)
        ShowElement(RowPart(i, "group_dev_time"), i == index);
    ShowCardDescription(GetKernel(), Desc(), m_cards[size_t(index)]);
}

CommandRefusal CSceneTactics::Check(int index) const
{
    const CardSetting* card = m_cards[size_t(index)];
    return card ? Player()->CheckMakeCard(card->id, Area().GetID(), true) : CommandRefusal::Unknown;
}

// A card has a price in the third part of the cost alone. Without a card or a country the cost is
// empty.
BuildCost CSceneTactics::CostOf(int index) const
{
    const CardSetting* card = m_cards[size_t(index)];
    return card && Shown() ? BuildCost{0, 0, Shown()->GetCardCost(card->id)} : BuildCost{};
}

bool CSceneTactics::Carry(int index)
{
    const CardSetting* card = m_cards[size_t(index)];
    if (!Issue(BattleCommand::MAKE_CARD, card->id))
        return false;
    // Fired after the command has been accepted. The event carries the address of the settings row
    // as an integer, so a listener has to cast it back to a CardSetting pointer.
    GetKernel()->FireEvent("TacticResearchStarted", reinterpret_cast<intptr_t>(card));
    return true;
}

// ---- Playing a held card ----

void CSceneUseTactics::FillList()
{
    const CUnitCountry* country = Shown();
    List()->SetItemCount(kCardTypeCount);
    if (!country)
        return;
    // Row order follows the holdings here, so a row number does not give the card type. Whatever
    // needs the card has to go through m_cards.
    const std::array<int, kCardTypeCount> types = HeldCardTypesFirst(*country);
    for (int i = 0; i < kCardTypeCount; ++i) {
        const CardSetting* card = m_cards[size_t(i)] = FirstCardOfType(*country, types[size_t(i)]);
        CElement* row = List()->GetItem(i);
        const int held = country->GetNumCards(types[size_t(i)]);
        // A type the country does not hold keeps its row, but with the name hidden, the picture
        // grey and the button disabled. Its setting stays in m_cards all the same.
        if (!card || held == 0) {
            ShowElement(FindIn(row, "lbl_item_name"), false);
            if (auto* image = dynamic_cast<CImage*>(FindIn(row, "img_item_tactic")))
                image->SetGray(true);
            if (CElement* button = row->GetChild("btn_item"))
                button->SetEnabled(false);
            continue;
        }
        ShowCardRow(row, *card);
        SetLabelOf(FindIn(row, "lbl_item_amount"), GetKernel()->FormatText("mul", held));
    }
}

void CSceneUseTactics::ShowEntry(int index)
{
    ShowCardDescription(GetKernel(), Desc(), m_cards[size_t(index)]);
}

CommandRefusal CSceneUseTactics::Check(int index) const
{
    const CardSetting* card = m_cards[size_t(index)];
    return card ? Player()->CheckUseCard(card->id, Area().GetID(), -1, false) : CommandRefusal::NoCard;
}

// Issues no command: it asks the map to mark the targets of the card, starting from this area.
// Without a map it reports failure.
bool CSceneUseTactics::Carry(int index)
{
    CEntityMap* map = Player()->GetMap();
    return map && map->ShowCardTargets(Area().GetID(), m_cards[size_t(index)]->id);
}

// ---- Battle items ----

int CSceneUseItem::HeldCount(int index) const
{
    // The index is not tested here, so it must already be below the size of kItems. Check makes
    // sure of that before it calls.
    const CUnitCountry* country = Shown();
    const ICorps* corps = country ? country->GetContext().GetCorps() : nullptr;
    return corps ? corps->GetItemSlotCount(kItems[size_t(index)]) : 0;
}

void CSceneUseItem::FillList()
{
    // The layout's further rows keep their own state.
    if (List()->GetItemCount() < int(kItems.size()))
        List()->SetItemCount(int(kItems.size()));
    for (int i = 0; i < int(kItems.size()); ++i) {
        CElement* row = List()->GetItem(i);
        ShowElement(FindIn(row, "img_item_frame"), true);
        ShowElement(FindIn(row, "img_bg_num"), true);
        SetLabelOf(FindIn(row, "lbl_item_num"), std::to_string(HeldCount(i)));
        SetImageOf(FindIn(row, "img_item"), FormatString("Equipment_%d.png", kItems[size_t(i)]));
        ShowElement(FindIn(row, "btn_item"), true);
    }
}

void CSceneUseItem::ShowEntry(int index)
{
    // The list may have more rows than there are items, because FillList grows it but does not
    // shrink it. Such a row leaves the description as it was.
    if (index >= int(kItems.size()))
        return;
    const int itemId = kItems[size_t(index)];
    const CUnitCountry* country = Shown();
    const ItemSetting* item = country ? country->GetContext().GetSettings().GetItemSetting(itemId) : nullptr;
    auto* name = dynamic_cast<CLabel*>(FindIn(Desc(), "lbl_item_name"));
    auto* desc = dynamic_cast<CLabel*>(FindIn(Desc(), "lbl_item_desc"));
    if (name)
        name->SetText(item ? item->name : "unavailable");
    // Item 601 gives the text key item_info_601.
    if (desc)
        desc->SetText(item ? FormatString("item_info_%d", itemId) : "");
}

CommandRefusal CSceneUseItem::Check(int index) const
{
    // The range test has to come first: it keeps HeldCount from reading past the end of kItems.
    if (index >= int(kItems.size()) || HeldCount(index) <= 0)
        return CommandRefusal::NoItem;
    return Player()->CheckUseItem(kItems[size_t(index)], Area().GetID());
}

bool CSceneUseItem::Carry(int index)
{
    return Issue(BattleCommand::USE_ITEM, kItems[size_t(index)]);
}
