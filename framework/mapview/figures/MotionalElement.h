#pragma once

#include "framework/mapview/figures/MotionalSource.h"
#include "gui/elements/Element.h"

#include <cstdint>
#include <optional>

class CGuiCreatorBase;

// A form's element showing animated troops of an army kind ("soldierid") in a country's dress
// ("countryid", 0 the player's country of the running battle), centred in its rectangle. The
// figures are made once, at the first update with a soldier id, when the settings are at hand;
// an id the settings do not know is logged and the element shows nothing.
class CMotionalElement : public CElement {
public:
    void Init(const CXmlNode& node) override;
    void OnUpdate(float dt) override;
    void UpdateTransform(float parentX, float parentY, bool force) override;

    // A screen's or a test's own sources instead of the kernel's.
    void SetSources(const CMotionalSources& sources) { m_sources = sources; }
    bool IsBuilt() const { return m_built; }
    // The centre of the element in screen units.
    float GetFigureX() const { return m_x; }
    float GetFigureY() const { return m_y; }

protected:
    virtual void Build(const CMotionalFigure& figure) = 0;
    virtual void Advance(float dt) = 0;

    int m_facing = 1;
    uint32_t m_tint = 0xFFFFFFFFu;
    float m_x = 0;
    float m_y = 0;

private:
    int m_soldierId = 0;
    int m_countryId = 0;
    bool m_built = false;
    // The ids were refused: logged once, never tried again.
    bool m_refused = false;
    std::optional<CMotionalSources> m_sources;
};

// The tags "MotionalSoldier" and "MotionalArmy" for the layouts.
void RegisterMotionalElements(CGuiCreatorBase& factory);
