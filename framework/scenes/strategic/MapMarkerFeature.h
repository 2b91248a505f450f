#pragma once

#include "core/text/rkText.h"
#include "framework/scenes/strategic/MapFeature.h"
#include "framework/scenes/strategic/MapSprites.h"

#include <string>

// A marker of the domination map at its centre (x, y): a picture over a shadow and a name on a
// ribbon below. Hit when the tap lies in its box, on its picture or on its name's ribbon (left and
// top edges in, right and bottom out): players tap the name as often as the picture.
class CMapMarkerFeature : public IMapFeature {
public:
    bool HitTest(CKernel* kernel, float px, float py) override;
    void Release(CKernel* kernel) override;

protected:
    // How a marker kind places its parts, in parts of its height.
    struct Placement {
        float shadowX = 0;
        float shadowY = 0;
        float pictureY = 0;
        float ribbonHalfWidth = 0;
        float ribbonY = 0;
        float nameY = 0;
    };

    // The picture, the shadow, the ribbon and the name of the text key.
    void LoadMarker(CKernel* kernel, const std::string& picture, const std::string& nameKey);
    void RenderMarker(CKernel* kernel);
    virtual Placement GetPlacement() const = 0;

    CCatalogueSprite m_picture;
    CCatalogueSprite m_shadow;
    CCatalogueSprite m_ribbon;
    rkText m_name;
};

// A stage of the domination map; the id is the stage's.
class CMapStageFeature : public CMapMarkerFeature {
public:
    explicit CMapStageFeature(int stageId) { id = stageId; }

    void Init(CKernel* kernel) override;
    void Render(CKernel* kernel) override;

protected:
    Placement GetPlacement() const override;
};
