/*
 * Drives the battle screen's own controls: the function buttons and info box of the selected area,
 * the round, resource and population labels, the wonder button and the box shown for the
 * computer's action. One of the two Init calls has to come first, since it chooses the source of
 * the map and countries and binds the controls by id. ShowAreaFunc then clears the previous area,
 * fills the info box and shows the buttons that ChooseAreaFunctions picks. Controls missing from
 * the form stay null, and the methods skip them.
 */
#include "framework/scenes/battle/GameFuncPanel.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/SectorImage.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// Compared with the kernel's "BattleMode" value when an area's functions are chosen.
constexpr int kTwoPlayerMode = CEntityBattle::MODE_TWO_PLAYER;
// Colours packed with red in the lowest byte.
constexpr uint32_t kPopulationNormal = 0xFFFFFFFFu;
// Opaque red in this packing; UpdatePopulation uses it while a population tax applies.
constexpr uint32_t kPopulationTaxed = 0xFF0000FFu;
// The cool-down dial closes over this many rounds.
constexpr double kWonderDialRounds = 10.0;
// Room below the last row of the area box.
constexpr float kAreaBoxBottom = 30.0f;

// The cast makes a control of another type count as missing, so callers have a single null test
// for both cases.
template <class T> T* FindIn(const CElement* parent, const char* id)
{
    return parent ? dynamic_cast<T*>(parent->FindChild(id)) : nullptr;
}

template <class T> T* ChildOf(const CElement* parent, const char* id)
{
    return parent ? dynamic_cast<T*>(parent->GetChild(id)) : nullptr;
}

void SetVisible(CElement* element, bool visible)
{
    if (element)
        element->SetVisible(visible);
}

void SetLabelText(CLabel* label, const std::string& text)
{
    if (label)
        label->SetString(text);
}

} // namespace

// The position of an id is its function number: ShowAreaFunc tests the same index in the chosen
// set. The order must therefore match the function enumeration, and a new function needs its id at
// the matching place.
const char* const CGameFuncPanel::kFuncButtonIds[NUM_AREA_FUNCS] = {
    "btn_city",   "btn_recruit_army", "btn_defense", "btn_build",   "btn_destroy", "btn_repair",
    "btn_tactics", "btn_useitem",     "btn_general", "btn_unitinfo", "btn_undo",
};

// Takes map and countries from the running battle. The pointers of the other Init are cleared, so
// without a battle Map and Countries return null and no area is shown, instead of one from an
// earlier setup.
void CGameFuncPanel::Init(CKernel* kernel, CSceneFormBase* battleScreen)
{
    m_battleScreen = battleScreen;
    m_battle = kernel ? CGame(*kernel).GetBattle() : nullptr;
    m_map = nullptr;
    m_countries = nullptr;
    if (!m_battle)
        LogError("the battle screen's panel finds no running battle; it shows no area");
    Bind(kernel, battleScreen ? battleScreen->GetForm() : nullptr);
}

// Works without a battle object, on the map and countries given. Clearing m_battle is what makes
// Map and Countries fall back to them. The panel keeps plain pointers, so both must outlive its
// use.
void CGameFuncPanel::Init(CKernel* kernel, CElement* form, CEntityMap* map, CEntityCountry* countries)
{
    m_battle = nullptr;
    m_map = map;
    m_countries = countries;
    Bind(kernel, form);
}

void CGameFuncPanel::Bind(CKernel* kernel, CElement* form)
{
    m_kernel = kernel;
    m_form = form;
    // Runs even when the form is null: each lookup then gives null, which drops controls bound to
    // an earlier form.
    BindControls();
    if (!m_form) {
        LogError("the battle screen's panel has no form");
        return;
    }
    SetVisible(m_gboxAIAction, false);
    SetVisible(m_gboxAreaInfo, false);
    SetVisible(m_btnSkip, false);
}

void CGameFuncPanel::BindControls()
{
    for (int i = 0; i < NUM_AREA_FUNCS; ++i)
        m_funcButtons[size_t(i)] = FindIn<CButton>(m_form, kFuncButtonIds[i]);
    m_lblRound = FindIn<CLabel>(ChildOf<CElement>(m_form, "group_round"), "lbl_round");
    m_lblMaterial = FindIn<CLabel>(m_form, "lbl_res_material");
    m_lblIndustry = FindIn<CLabel>(m_form, "lbl_res_industry");
    m_lblKnowledge = FindIn<CLabel>(m_form, "lbl_res_knowledge");
    m_lblPopulation = FindIn<CLabel>(ChildOf<CElement>(m_form, "group_population"), "lbl_population");
    m_gboxAIAction = FindIn<CElement>(m_form, "gbox_aiaction");
    m_gboxGameFunc = FindIn<CElement>(m_form, "gbox_gamefunc");
    m_gboxAreaInfo = FindIn<CElement>(m_form, "gbox_areainfo");
    m_btnEnd = FindIn<CButton>(m_form, "btn_end");
    m_btnSkip = FindIn<CButton>(m_form, "btn_skip");
    m_btnUseWonder = FindIn<CButton>(m_form, "btn_usewonder");
    // Without a form every button would be reported missing; Bind logs that case once instead.
    if (!m_form)
        return;
    for (int i = 0; i < NUM_AREA_FUNCS; ++i) {
        if (!m_funcButtons[size_t(i)])
            LogError("the battle form has no \"%s\"; that function is never offered", kFuncButtonIds[i]);
    }
    if (!m_gboxGameFunc || !m_gboxAreaInfo)
        LogError("the battle form lacks \"gbox_gamefunc\" or \"gbox_areainfo\"; the selected area shows less");
}

// A battle takes precedence over a map given directly. It is asked anew at each call, and the
// result may be null.
CEntityMap* CGameFuncPanel::Map() const
{
    return m_battle ? &m_battle->GetWorld().map : m_map;
}

CEntityCountry* CGameFuncPanel::Countries() const
{
    return m_battle ? &m_battle->GetWorld().countries : m_countries;
}

void CGameFuncPanel::SetRound(int round)
{
    SetLabelText(m_lblRound, IntToStr(round));
}

// The old selection is cleared before anything can return, so an unknown area or a missing current
// country leaves the panel empty. The area id is stored even then.
void CGameFuncPanel::ShowAreaFunc(int areaId)
{
    HideFuncButtons();
    m_areaId = areaId;
    CEntityMap* map = Map();
    CEntityCountry* countries = Countries();
    const CUnitArea* area = map ? map->GetArea(areaId) : nullptr;
    const CUnitCountry* current = countries ? countries->GetCurrentCountry() : nullptr;
    if (!area || !current)
        return;
    ShowAreaResource(area);
    AreaFuncAsker asker;
    asker.current = current;
    // May be null in a battle without a player country; only the current country is required here.
    asker.player = countries->GetPlayerCountry();
    asker.canUndo = map->CanUndo();
    asker.twoPlayer = m_kernel && m_kernel->QueryInt("BattleMode") == kTwoPlayerMode;
    const AreaFunctions functions = ChooseAreaFunctions(*area, asker);
    for (int i = 0; i < NUM_AREA_FUNCS; ++i) {
        CButton* button = m_funcButtons[size_t(i)];
        // A function whose button is missing is not counted, so the surrounding box stays hidden
        // if none of the chosen functions can be shown.
        if (!functions.shown.test(size_t(i)) || !button)
            continue;
        // Without a recruit image the button keeps the picture it has.
        if (i == FUNC_RECRUIT_ARMY && functions.recruitImage)
            button->SetImage(functions.recruitImage);
        button->Show();
        ++m_shownCount;
    }
    if (m_shownCount > 0 && m_gboxGameFunc)
        m_gboxGameFunc->Show();
}

// Lists the ids of the visible buttons in table order, separated by spaces, for example "btn_city
// btn_undo"; empty when none is visible.
std::string CGameFuncPanel::DescribeShownButtons() const
{
    std::string shown;
    for (int i = 0; i < NUM_AREA_FUNCS; ++i) {
        const CButton* button = m_funcButtons[size_t(i)];
        if (button && button->IsVisible())
            shown += (shown.empty() ? "" : " ") + std::string(kFuncButtonIds[i]);
    }
    return shown;
}

void CGameFuncPanel::ShowAreaResource(const CUnitArea* area)
{
    if (!area) {
        LogError("the area box was asked to show no area");
        return;
    }
    CEntityCountry* countries = Countries();
    CImage* terrain = FindIn<CImage>(m_gboxAreaInfo, "img_area_terrain");
    CImage* icon = FindIn<CImage>(terrain, "img_area_icon");
    CRepeater* rows = FindIn<CRepeater>(m_gboxAreaInfo, "rpt_areainfo");
    // These controls are needed together, so the box is not opened if one is missing. The icon is
    // looked up inside the terrain picture.
    if (!countries || !terrain || !icon || !rows)
        return;
    m_gboxAreaInfo->Show();
    const AreaInfo info = DescribeArea(*area, countries->GetContext().GetSettings());
    if (!info.terrainPicture.empty())
        terrain->SetImage(info.terrainPicture.c_str());
    if (!info.iconPicture.empty())
        icon->SetImage(info.iconPicture.c_str());
    icon->SetVisible(!info.iconPicture.empty());
    // AddItems appends, so the rows of the previous area have to go first.
    rows->SetItemCount(0);
    for (int row = 0; row < NUM_AREA_INFO_ROWS; ++row) {
        const int value = info.rows[size_t(row)];
        // A value of 0 takes no row, which makes the number of rows differ from area to area.
        if (value == 0)
            continue;
        CRepeaterItem* item = rows->AddItems(1);
        if (CImage* rowIcon = FindIn<CImage>(item, "img_icon"))
            rowIcon->SetImage(AreaInfoRowIcon(row));
        SetLabelText(FindIn<CLabel>(item, "lbl_value"), FormatAreaInfoValue(row, value));
    }
    if (CElement* back = FindIn<CElement>(m_gboxAreaInfo, "img_areainfo_bg")) {
        // A height that is not a number counts as 0, as it would otherwise spoil the whole sum.
        // With a top margin of 10, rows of 20 and 3 rows, the background becomes 10 + 60 + 30 =
        // 100 high.
        const float itemHeight = std::isnan(rows->GetItemHeight()) ? 0.0f : rows->GetItemHeight();
        back->SetHeight(rows->GetMargin().top + itemHeight * float(rows->GetItemCount()) + kAreaBoxBottom);
    }
}

// Resets the count along with the buttons, because ShowAreaFunc counts up from 0 and opens the box
// by that count.
void CGameFuncPanel::HideFuncButtons()
{
    m_shownCount = 0;
    for (CButton* button : m_funcButtons)
        SetVisible(button, false);
    SetVisible(m_gboxGameFunc, false);
    SetVisible(m_gboxAreaInfo, false);
}

void CGameFuncPanel::ShowSkipButton(bool show)
{
    SetVisible(m_btnSkip, show);
}

void CGameFuncPanel::ShowEndButton(bool show)
{
    SetVisible(m_btnEnd, show);
}

void CGameFuncPanel::ShowAIAction(bool show)
{
    SetVisible(m_gboxAIAction, show);
}

void CGameFuncPanel::SetAIActionFlag(int flagId)
{
    CImage* flag = ChildOf<CImage>(m_gboxAIAction, "image_flag");
    if (!flag)
        return;
    // Large enough for any int: the fixed text, sign, ten digits and terminator take 21
    // characters.
    char name[32];
    std::snprintf(name, sizeof(name), "flag_%d.png", flagId);
    flag->SetImage(name);
}

void CGameFuncPanel::ShowWonderButton(bool show)
{
    if (!m_btnUseWonder)
        return;
    CEntityCountry* countries = Countries();
    const CUnitCountry* current = countries ? countries->GetCurrentCountry() : nullptr;
    std::vector<int> wonders;
    // Three things must hold besides the request: there is a current country, it has a usable
    // wonder and no wonder effect is active. Only the count is used; the list is filled because
    // the call needs one.
    const bool visible =
        show && current && current->GetUsableWonders(wonders) > 0 && !current->GetActiveWonderEffect();
    // The button's picture and dial are brought up to date before it appears.
    if (visible)
        UpdateWonderButton();
    m_btnUseWonder->SetVisible(visible);
}

void CGameFuncPanel::UpdateWonderButton()
{
    CEntityCountry* countries = Countries();
    const CUnitCountry* player = countries ? countries->GetPlayerCountry() : nullptr;
    if (!m_btnUseWonder || !player)
        return;
    const int coolDown = player->GetWonderCoolDown();
    CElement* dialGroup = m_btnUseWonder->FindChild("group_wonder_cd");
    // Below 1 the wonder is ready: the button is enabled and the dial hidden. From 1 on it is
    // disabled and shows the rounds left.
    if (coolDown < 1) {
        m_btnUseWonder->SetImage("btn_usewonder.png");
        m_btnUseWonder->SetEnabled(true);
        SetVisible(dialGroup, false);
        return;
    }
    m_btnUseWonder->SetImage("btn_wonder_disabled.png");
    m_btnUseWonder->SetEnabled(false);
    if (auto* dial = FindIn<CSectorImage>(dialGroup, "img_wonder_cd"))
        dial->angle = float(coolDown * 2.0 * std::numbers::pi / kWonderDialRounds);
    SetLabelText(FindIn<CLabel>(dialGroup, "lbl_wonder_cd"), IntToStr(coolDown));
    SetVisible(dialGroup, true);
}

// Shows the army's population against the country's total, such as "12/40", for the player's
// country even while another country is acting.
void CGameFuncPanel::UpdatePopulation()
{
    CEntityCountry* countries = Countries();
    const CUnitCountry* player = countries ? countries->GetPlayerCountry() : nullptr;
    if (!m_lblPopulation || !player)
        return;
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", player->GetArmyPopulation(), player->GetPopulation());
    m_lblPopulation->SetString(text);
    m_lblPopulation->SetTextColor(player->GetPopulationTaxRate() > 0.0f ? kPopulationTaxed : kPopulationNormal);
}

// The amounts come from kernel queries and not from Countries, so this needs a kernel whichever
// Init was used.
void CGameFuncPanel::UpdateResources()
{
    if (!m_lblMaterial || !m_kernel)
        return;
    m_lblMaterial->SetString(IntToStr(m_kernel->QueryInt("BattleMaterial")));
    SetLabelText(m_lblIndustry, IntToStr(m_kernel->QueryInt("BattleIndustry")));
    SetLabelText(m_lblKnowledge, IntToStr(m_kernel->QueryInt("BattleKnowledge")));
}

void CGameFuncPanel::OnFuncClick(CKernel* /*kernel*/) {}
