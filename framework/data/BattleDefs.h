#pragma once

#include "framework/data/BattleDefRecords.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CSettingsReport;
class CXmlDocument;
class CXmlNode;
struct ArmySetting;

// The XML tables that battles and the tutorial read: dialogues, tutorials, army formations,
// strength steps and computer strategies.
class CBattleDefs {
public:
    void LoadDialogueDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadTutorialDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadArrayDef(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadStrengthDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadStrategyDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void Release();

    const DialogueDef* GetDialogueDef(int id) const;
    const TutorialDef* GetTutorialDef(int id) const;
    // The first tutorial in id order of that stage and screen.
    const TutorialDef* FindTutorialDef(int stageId, const std::string& scene) const;
    const ArrayDef* GetArrayDef(const std::string& name) const;
    // The army's formation by model name, else by army type, else "Default".
    const ArrayDef* GetArmyArrayDef(const ArmySetting& army) const;
    const StrengthDef* GetStrengthDef(const std::string& name) const;
    // The army's strength steps by model name, else by army type, else "Default".
    const StrengthDef* GetArmyStrengthDef(const ArmySetting& army) const;
    const StrategyDef* GetStrategyDef(int id) const;
    const StrategyGroupDef* GetStrategyGroupDef(int groupId) const;

    const std::unordered_map<int, DialogueDef>& GetDialogueDefs() const { return m_dialogueDefs; }
    const std::map<int, TutorialDef>& GetTutorialDefs() const { return m_tutorialDefs; }
    const std::unordered_map<std::string, ArrayDef>& GetArrayDefs() const { return m_arrayDefs; }
    const std::unordered_map<std::string, StrengthDef>& GetStrengthDefs() const { return m_strengthDefs; }
    const std::vector<std::unique_ptr<StrategyDef>>& GetStrategyList() const { return m_strategyList; }

private:
    std::unordered_map<int, DialogueDef> m_dialogueDefs;
    std::map<int, TutorialDef> m_tutorialDefs;
    std::unordered_map<std::string, ArrayDef> m_arrayDefs;
    std::unordered_map<std::string, StrengthDef> m_strengthDefs;
    // Every strategy in file order (owned), indexed by id and filed in the groups.
    std::vector<std::unique_ptr<StrategyDef>> m_strategyList;
    std::unordered_map<int, const StrategyDef*> m_strategyDefs;
    std::unordered_map<int, StrategyGroupDef*> m_strategyGroupDefs;
    std::vector<std::unique_ptr<StrategyGroupDef>> m_strategyGroupList;
};
