#pragma once

#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/base/SceneFormBase.h"

#include <cstdint>
#include <string>

class CRepeater;
class CUnitArea;
class CUnitCountry;

// The tint of a locked row's picture.
constexpr uint32_t kLockedRowTint = 0xff808080;

// What a row costs from the battle's stock.
struct BuildCost {
    int material = 0;
    int industry = 0;
    int knowledge = 0;
};

// The pattern of the battle's build pop-ups: a list of choices, a description and a cost panel
// with a build button, and one battle command for the chosen entry on the area given as the only
// argument. Every build goes through the country's own check first: a refused one changes nothing
// and the cost panel's "lbl_refused" tells which rule refuses it. Without a player's country (a battle the computer
// plays alone) the pop-up shows the area's owner read-only.
class CSceneBuildList : public CSceneFormBase {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    int GetSelected() const { return m_selected; }
    // Selects the list's row: its mark, its panels and the build button.
    void Select(int index);
    // The command of the selected row when the country's check passes.
    void Build();

protected:
    CSceneBuildList(std::string name, std::string formId, std::string listId)
        : CSceneFormBase(std::move(name)), m_formId(std::move(formId)), m_listId(std::move(listId))
    {
    }

    // The form's panels are found; fills the list's rows.
    virtual void FillList() = 0;
    // The panels of the row.
    virtual void ShowEntry(int index) = 0;
    // The country's check of the row's command; only called with a player's country.
    virtual CommandRefusal Check(int index) const = 0;
    bool CanBuild(int index) const { return Check(index) == CommandRefusal::None; }
    // What the row costs: shown on the cost panel and telling a refusal by resources.
    virtual BuildCost CostOf(int index) const = 0;
    virtual bool ShowsCost() const { return true; }
    // Carries out the row's action once the check passed; the pop-up closes after it, and stays
    // to tell why when the battle refused it after all.
    [[nodiscard]] virtual bool Carry(int index) = 0;
    // The text key telling why the row's check failed.
    const char* RefusalOf(int index) const;

    // The player's country carries out the command for the row's id on the area (both areas);
    // false when the battle refused it.
    bool Issue(int type, int id);
    // The battle screen reselects the area.
    void FireSelectArea();

    // The tips of the unit values' panel: feats, values, attack and defence types.
    void RegisterUnitTips();

    // The player's country, null in a battle without one.
    CUnitCountry* Player() const { return m_player; }
    // The country the pop-up shows: the player's, else the area's owner (may be null).
    const CUnitCountry* Shown() const;
    CUnitArea& Area() const { return *m_area; }
    CRepeater* List() const { return m_list; }
    CElement* Desc() const { return m_desc; }
    CElement* Cost() const { return m_cost; }
    // The row's element under the id (depth-first), null when the row or the id is missing.
    CElement* RowPart(int index, const char* id) const;
    // Shows the name of the city hall level that unlocks the row.
    void ShowCityLevelLock(CElement* row, int cityLevel) const;
    // The build button follows the check of the row; the refusal label says why.
    void UpdateBuildButton();

    // Selects the row of the list that holds the tapped control.
    static void GuiEvent_OnBtnItem(CKernel* kernel, CElement* sender, CSceneBase* scene);

private:
    static void GuiEvent_OnBtnBuild(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowRefusal(const char* key);

    std::string m_formId;
    std::string m_listId;
    CUnitCountry* m_player = nullptr;
    CUnitArea* m_area = nullptr;
    CRepeater* m_list = nullptr;
    CElement* m_desc = nullptr;
    CElement* m_cost = nullptr;
    CElement* m_build = nullptr;
    int m_selected = -1;
};

// Shows the reason's text on the panel's "lbl_refused".
void ShowRefusalIn(CElement* panel, const char* key);

// The label made in code at the end of a pop-up's title strip ("lbl_card_num" style counters).
void AddTitleCounter(CElement* form, const char* id, const std::string& text);
