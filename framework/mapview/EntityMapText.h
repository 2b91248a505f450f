#pragma once

#include "core/graphics/rkImageAtlas.h"
#include "framework/kernel/IEntity.h"

#include <memory>
#include <string>
#include <vector>

class CEntityCamera;
class rkElement;
class rkLibrary;

// The labels painted over a battle map (kernel entity "MapText"): names of regions and seas,
// pictures of the element library "maptext.bin" placed by the map's layout file.
class CEntityMapText : public IEntity {
public:
    CEntityMapText();
    ~CEntityMapText() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // The camera that decides which labels are visible; Init finds the kernel's.
    void SetCamera(const CEntityCamera* camera) { m_camera = camera; }
    // Reads the layout file ("Layers" of "Layer" index 0 or 1 holding "Element" libName, left,
    // top, width, height, tx, ty); false, leaving no labels, when it cannot be read.
    [[nodiscard]] bool LoadMapText(const std::string& layoutFile);
    void ClearLabels();
    // Every label whose rectangle, moved by (x, y), the camera shows.
    void DrawLabels(float x, float y);

    size_t GetLabelCount(int layer) const { return m_labels[layer].size(); }

private:
    struct Label {
        std::unique_ptr<rkElement> element;
        float tx = 0, ty = 0, left = 0, top = 0, width = 0, height = 0;
    };
    std::vector<Label> m_labels[2];
    rkImageAtlas m_atlas;
    std::unique_ptr<rkLibrary> m_library;
    const CEntityCamera* m_camera = nullptr;
};
