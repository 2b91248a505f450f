#pragma once

#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/strategic/EntityFeatureMap.h"

#include <cstdint>
#include <string>

class CMapTacticalFeature;

// The base of the strategic-map screens: each owns a feature map of its own, registered with the
// kernel while the screen is open, takes the touches its form leaves to the map and goes back to
// the main menu on back. A second map screen opened over a first gets a map of its own under its
// own name: no screen ever reaches, shares or frees another screen's map.
class CSceneFeatureMap : public CSceneTmpForm, public IFeatureMapHandler {
public:
    static constexpr const char* ENTITY_NAME = "FeatureMap";

    // The pop-up base, then the feature map, then the screen's own tables (InitScene).
    bool Init(CKernel* kernel) override;
    // ReleaseScene, then the map is cut off from the screen and released.
    bool Exit(CKernel* kernel) override;
    // The main menu, through the loading screen without its form.
    bool OnBack(CKernel* kernel) override;
    // In the title band's "lbl_title".
    void SetTitle(const std::string& textKey) override;

    void OnZoom(CKernel* kernel, float unused, float delta) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    // The map lies behind the form: a touch that misses the form's parts is the map's.
    bool OnTouchOutsideForm(CKernel*) override { return false; }

    void OnFeatureSelected(CKernel*, IMapFeature*, IMapFeature*) override {}

    // Null once the map has gone: closed with the screen, or released with every entity when the
    // kernel shuts down before its screens close.
    CEntityFeatureMap* GetFeatureMap() const;
    // "FeatureMap", or "FeatureMap#n" for a map opened while another is registered.
    const std::string& GetFeatureMapName() const { return m_featureMapName; }

    // The world map at full size, in map points.
    static constexpr float kFullWorldWidth = 5096;
    static constexpr float kFullWorldHeight = 2000;

protected:
    explicit CSceneFeatureMap(std::string name) : CSceneTmpForm(std::move(name)) {}

    // The screen's handlers and members; the feature map exists already.
    virtual void InitScene(CKernel* kernel) = 0;
    virtual void ReleaseScene(CKernel*) {}
    // Three strips of the world map on layer 0: "smap<k><suffix>.png" at k x stripWidth, each with
    // inset texels cut away at its sides.
    void AddMapStrips(const char* suffix, float stripWidth, float inset);
    // The world map at full size (its three strips), the camera zooming between the two limits.
    void ShowFullWorldMap(float minZoom, float maxZoom);
    // The headquarters' buttons of the map's form (generals, princesses, technologies, items):
    // their click handlers and the technology reminder's "EventCloseBlink"; greyed out while their
    // screens are not built, the reminder blinking while a technology can be researched.
    void RegisterHeadquartersButtons();
    void EnableHeadquarters();
    // A stage's tactical overview on layer 2, in the given feature or a new one, washing in; the
    // camera goes to it (gliding when asked). The feature that shows it.
    CMapTacticalFeature* ShowTacticalOverview(CMapTacticalFeature* overview, int stageId, bool glide);

private:
    // Research done or no longer affordable: the reminder follows.
    static void OnEventCloseBlink(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    void ShowHeadquartersTechReminder();

    CEntityFeatureMap* m_featureMap = nullptr;
    std::string m_featureMapName;
};
