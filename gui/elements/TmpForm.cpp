/*
 * Builds a pop-up form in two steps: the base form reads its own node, then the children of the
 * shared title template are made as further children of the same form. The title text, the width
 * of the title background and the purchase counters are then set on elements looked up by id, so
 * an absent id leaves just its own part unset.
 */
#include "gui/elements/TmpForm.h"

#include "gui/layout/GuiCreatorBase.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "gui/layout/LayoutNode.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

#include <cmath>
#include <string>

CTmpForm::PurchaseCounters CTmpForm::s_counters;

namespace {

constexpr char kTitleTemplate[] = "tpl_tmpform_title";
constexpr float kTitleReserve = 85;         // the close button and the bar's ends
constexpr float kPurchaseReserve = 400;     // the counters
constexpr float kNoPurchaseReserve = 10;

} // namespace

CTmpForm::CTmpForm()
{
    m_className = "TmpForm";
}

void CTmpForm::Init(const CXmlNode& node)
{
    CForm::Init(node);
    m_purchase = node.GetBool("purchase", true);
    m_reserveWidth = node.GetInt("reservewidth", 0);
    const std::string title = node.GetString("text", "");

    CGuiManager* manager = CGuiManager::Instance();
    const std::string& layout = manager->GetBuildingLayout();
    const CXmlNode bar = manager->GetLayout(kTitleTemplate);
    if (bar.IsNull())
        LogError("layout \"%s\": the title bar \"%s\" is missing", layout.c_str(), kTitleTemplate);
    for (CXmlNode child = FirstElementChild(bar); !child.IsNull(); child = NextElementSibling(child))
        manager->GetFactory()->AddElement(child, this);

    // Has to follow the loop above: SetText looks the label up by id, and a label made by that
    // loop cannot be found any earlier.
    SetText(title);
    m_title = FindChild("tmp_title");
    if (CElement* background = FindChild("bg_title_text")) {
        const GuiThickness& insets = CGuiManager::GetSafeArea();
        // A window 1280 wide without insets or extra reserve gives 1280 - 85 - 400 = 795 with the
        // counters and 1280 - 85 - 10 = 1185 without them.
        const float width = std::trunc(CGuiManager::GetResourceSize().w - insets.left - insets.right - kTitleReserve -
                                       (m_purchase ? kPurchaseReserve : kNoPurchaseReserve) -
                                       static_cast<float>(m_reserveWidth));
        if (width < 0)
            LogError("layout \"%s\": the title bar has no room on a window %g wide", layout.c_str(),
                     CGuiManager::GetResourceSize().w);
        background->SetWidth(std::max(0.0f, width));
    }
    if (m_purchase) {
        if (CElement* counters = FindChild("gb_purchase"))
            counters->Show();
        auto* gold = dynamic_cast<CLabel*>(FindChild("lbl_gold_num"));
        auto* medals = dynamic_cast<CLabel*>(FindChild("lbl_medal_num"));
        // Calling an empty std::function throws, hence the test. The counts are read once here;
        // later changes do not reach the labels by themselves.
        if (s_counters && gold && medals) {
            const auto [goldCount, medalCount] = s_counters();
            gold->SetString(std::to_string(goldCount));
            medals->SetString(std::to_string(medalCount));
        }
    }
}

void CTmpForm::SetText(const std::string& key)
{
    m_text = key;
    if (CElement* label = FindChild("lbl_title"))
        label->SetText(key);
}
