#pragma once

#include "framework/data/AnimationDefRecords.h"

#include <string>
#include <unordered_map>

class CSettingsReport;
class CXmlDocument;
class CXmlNode;
struct ArmySetting;
struct CountrySetting;

// The XML tables of what moves on the map: unit motions, effect animations and element animations.
class CAnimationDefs {
public:
    void LoadMotionDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadEffectAnimDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadElementAnimDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void Release();

    const MotionDef* GetMotionDef(const std::string& name) const;
    // The country's variant of the army's motion ("<model> <mod>") when it has one, else the
    // army's own motion, else "Soldier". The country may be null.
    const MotionDef* GetArmyMotionDef(const ArmySetting& army, const CountrySetting* country) const;
    const EffectAnimDef* GetEffectAnimDef(const std::string& name) const;
    const ElementAnimDef* GetElementAnimDef(const std::string& name) const;

    const std::unordered_map<std::string, MotionDef>& GetMotionDefs() const { return m_motionDefs; }

private:
    std::unordered_map<std::string, MotionDef> m_motionDefs;
    std::unordered_map<std::string, EffectAnimDef> m_effectAnimDefs;
    std::unordered_map<std::string, ElementAnimDef> m_elementAnimDefs;
};
