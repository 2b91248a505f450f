/*
 * Lets the player pick a language without touching the text system until OK. Init builds
 * m_listedRows and m_listed side by side, and a repeater row's index is the index into both. A tap
 * goes through Select, which changes m_selected and redraws the ticks; Apply commits the choice
 * and closes the pop-up.
 */
#include "framework/scenes/front/SceneLanguage.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/TextSystem.h"
#include "gui/controls/Button.h"
#include "gui/controls/Repeater.h"
#include "utility/LanguageCode.h"

namespace {

// The cast is unchecked, so only handlers registered by CSceneLanguage may use it.
CSceneLanguage* AsLanguage(CSceneBase* scene)
{
    return static_cast<CSceneLanguage*>(scene);
}

void GuiEvent_OnBtnLangClick(CKernel*, CElement* sender, CSceneBase* scene)
{
    AsLanguage(scene)->Select(sender);
}

void GuiEvent_OnBtnLanguageOK(CKernel*, CElement*, CSceneBase* scene)
{
    AsLanguage(scene)->Apply();
}

} // namespace

bool CSceneLanguage::Init(CKernel* kernel)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_lang", GuiEvent_OnBtnLangClick);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnLanguageOK);
    // Starting from the language in use means OK without a tap changes nothing. Without a text
    // system the choice stays empty and no row is ticked.
    if (const CTextSystem* texts = kernel->GetTextSystem())
        m_selected = texts->GetLanguage();
    // Only the languages the bundle has texts for can be chosen.
    for (const LanguageRow& row : kLanguageTable) {
        if (IsBundleLanguage(row.code)) {
            // Both lists must grow together: ShowRows reads the one and Select the other by the
            // same index. The pointer stays valid because kLanguageTable is static.
            m_listedRows.push_back(&row);
            m_listed.emplace_back(row.code);
        }
    }
    return true;
}

bool CSceneLanguage::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_language", true))
        return true;
    m_rows = GetControl<CRepeater>("rpt_language");
    if (m_rows) {
        m_rows->SetItemCount(static_cast<int>(m_listedRows.size()));
        ShowRows();
    }
    return true;
}

void CSceneLanguage::ShowRows()
{
    for (int index = 0; index < m_rows->GetItemCount(); ++index) {
        CRepeaterItem* item = m_rows->GetItem(index);
        const LanguageRow& row = *m_listedRows[static_cast<size_t>(index)];
        if (auto* button = dynamic_cast<CButton*>(item->GetChild("btn_lang")))
            button->SetImage(std::string("btn_lang_") + row.suffix + ".png");
        if (CElement* selected = item->GetChild("img_selected"))
            selected->SetVisible(m_selected == row.code);
    }
}

void CSceneLanguage::Select(const CElement* rowButton)
{
    // The row's item is the button's parent; its index is the row.
    for (const CElement* item = rowButton; item; item = item->GetParent()) {
        if (const auto* row = dynamic_cast<const CRepeaterItem*>(item)) {
            const size_t index = static_cast<size_t>(row->GetIndex());
            // A negative index turns into a huge size_t, so this one test covers both ends of the
            // range.
            if (index < m_listed.size()) {
                m_selected = m_listed[index];
                // All rows are redrawn, so the old tick goes as the new one appears.
                ShowRows();
            }
            return;
        }
    }
}

void CSceneLanguage::Apply()
{
    CKernel* kernel = GetKernel();
    CTextSystem* texts = kernel->GetTextSystem();
    if (texts && m_selected != texts->GetLanguage()) {
        texts->SetLanguage(m_selected.c_str());
        // Fired after SetLanguage, because the main menu reloads on this event and reads the
        // language then.
        kernel->FireEvent("LanguageChanged", 0);
    }
    kernel->CloseSceneInstance(this);
}
