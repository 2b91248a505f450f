#pragma once

#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/front/LanguageTable.h"

#include <string>
#include <vector>

class CRepeater;

// The language pop-up ("SceneLanguage") over the main menu: one row per language of the game that
// the bundle has texts for, the chosen one ticked. OK hands a new choice to the text system (which
// keeps it in the settings, reloads the texts and switches the fonts) and tells the main menu,
// which rebuilds itself in the new language; the close button changes nothing.
class CSceneLanguage : public CSceneFormBase {
public:
    CSceneLanguage() : CSceneFormBase("SceneLanguage") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    const std::string& GetSelected() const { return m_selected; }
    // The codes of the rows, in order.
    const std::vector<std::string>& GetListed() const { return m_listed; }

    // The handlers' work: a row's button was tapped; OK.
    void Select(const CElement* rowButton);
    void Apply();

private:
    void ShowRows();

    CRepeater* m_rows = nullptr;
    std::string m_selected;
    std::vector<const LanguageRow*> m_listedRows;
    std::vector<std::string> m_listed;
};
