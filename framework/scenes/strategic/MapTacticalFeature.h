#pragma once

#include "core/graphics/rkImageAtlas.h"
#include "core/text/rkText.h"
#include "framework/scenes/strategic/MapFeature.h"

#include <memory>

class rkElement;
class rkLibrary;
struct TacticalMapDef;

// The tactical overview of a stage over the world map: one element of the library
// "tacticalmap.bin" per stage, named by the stage's id, drawn at the centre its tactical map
// definition gives, with the era label. Its front layer and its back layers fade separately, so that
// the back washes in after the front. Takes no taps.
class CMapTacticalFeature : public IMapFeature {
public:
    CMapTacticalFeature();
    ~CMapTacticalFeature() override;

    // Loads the overview of the tactical map id; the element, or null (keeping what it showed) when
    // the id has no definition. A missing library or element is logged and shows nothing.
    [[nodiscard]] rkElement* SetStage(CKernel* kernel, int tacticalId);
    // Direction -1 fades out, 1 fades in; StartFade sets the back alpha, StartFadeFrom both.
    void StartFade(int direction, float backAlpha);
    void StartFadeFrom(int direction, float alpha);

    void Init(CKernel* kernel) override;
    void Release(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    const TacticalMapDef* GetDefinition() const { return m_definition; }
    rkElement* GetElement() const { return m_element.get(); }
    float GetFrontAlpha() const { return m_frontAlpha; }
    float GetBackAlpha() const { return m_backAlpha; }
    int GetFadeDirection() const { return m_fade; }
    // The element's place in map units; false without one.
    bool GetElementPosition(float& mapX, float& mapY) const;

private:
    const TacticalMapDef* m_definition = nullptr;
    rkImageAtlas m_atlas;
    std::unique_ptr<rkLibrary> m_library;
    std::unique_ptr<rkElement> m_element;
    rkText m_age;
    float m_frontAlpha = 1;
    float m_backAlpha = 1;
    int m_fade = 0;
};
