// The battle map of the sample conquest (the large map) drawn offscreen through the GL device, as
// the battle screen will draw it: every layer, the player's capital selected and the grid on, at
// zoom 0.4 and 1.0 over windows of 1280 x 720, 1920 x 1080 and 3840 x 2160. BM_MapFrame builds
// the whole frame; BM_MapLayer one layer over the cells of the frame. Each reports the CPU time of
// building the frame (the GL driver's work at the end of the frame is left out), the draw calls,
// the texture changes and the allocations per frame.
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "tests/framework/battle/SampleBattle.h"
#include "bench/FrameCounters.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLargestWidth = 3840;
constexpr int kLargestHeight = 2160;
constexpr float kFrameTime = 1.0f / 60;
constexpr int kWarmFrames = 3;

// The sample conquest at its start, its map view and the offscreen context, made once.
struct MapScene {
    std::unique_ptr<rkGL2OffscreenContext> context = rkGL2OffscreenContext::Create(kLargestWidth, kLargestHeight);
    SampleBattle battle;
    CEntityCamera camera;
    CCommonRes resources;
    std::unique_ptr<CBattleMapView> view;
    const CUnitArea* capital = nullptr;

    bool Ready() const { return context && view && capital; }
};

MapScene& Scene()
{
    static MapScene* scene = [] {
        auto made = new MapScene;
        if (!made->context)
            return made;
        rkGL2Graphics::GetInstance().Init(kLargestWidth, kLargestHeight, 0, kLargestWidth, kLargestHeight, false, true);
        rkGL2Graphics::GetInstance().LoadStockShaders();
        made->battle.context.ints["PlayerCountryID"] = 1;
        if (!made->battle.New(CEntityBattle::MODE_CONQUEST, 1) || !made->resources.Load() ||
            !made->resources.LoadBattleRes(false))
            return made;
        CEntityMap& map = made->battle.battle.GetWorld().map;
        CUnitCountry* player = made->battle.battle.GetWorld().countries.GetPlayerCountry();
        for (int id = 0; id < map.GetNumAreas() && !made->capital; ++id) {
            const CUnitArea* area = map.GetArea(id);
            if (area->GetBuildingType() == CUnitBuilding::TYPE_CITY && player && area->GetOwner() == player)
                made->capital = area;
        }
        made->view = std::make_unique<CBattleMapView>(map, made->camera, made->resources, nullptr);
        made->view->SetPlayerCountry(player);
        made->view->SetGridShown(true);
        if (made->capital)
            map.SelectAreaByID(made->capital->GetID());
        return made;
    }();
    return *scene;
}

// The window, the camera over the capital at the zoom, and the layers made for it.
bool Prepare(benchmark::State& state, MapScene& scene)
{
    if (!scene.Ready()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context or no sample conquest");
        return false;
    }
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const float zoom = static_cast<float>(state.range(2)) / 100;
    rkGL2Graphics::GetInstance().Init(width, height, 0, width, height, false, true);
    scene.camera.SetDesignSize(static_cast<float>(width), static_cast<float>(height));
    scene.view->SetUpCamera(true, 1);
    CBattleMapView::Options options;
    options.terrain = &scene.battle.context.GetSettings();
    scene.view->Create(options);
    scene.camera.SetPositionAndZoom(static_cast<float>(scene.capital->GetCenterX()),
                                    static_cast<float>(scene.capital->GetCenterY()), zoom);
    return true;
}

// One frame; the layer -1 is the whole map. The GL device's end of frame is not timed.
void DrawFrame(benchmark::State& state, MapScene& scene, int layer, bool timed)
{
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    scene.context->BindFrame();
    device.BeginFrame();
    if (layer < 0) {
        scene.view->Update(kFrameTime);
        scene.view->Render();
    } else {
        ILayer* only = scene.view->GetLayer(layer);
        // The views the layers before it leave current.
        if (layer == CBattleMapView::SELECT_UPPER)
            scene.camera.ApplyRotatedView();
        else
            scene.camera.ApplyMainView();
        only->Update(scene.view->GetVisibleRange(), kFrameTime);
        only->Render(scene.view->GetVisibleRange());
    }
    EndFrameUntimed(state, timed);
}

void Measure(benchmark::State& state, int layer)
{
    MapScene& scene = Scene();
    if (!Prepare(state, scene))
        return;
    for (int i = 0; i < kWarmFrames; ++i) {
        // The visible cells come from whole frames.
        DrawFrame(state, scene, -1, false);
        DrawFrame(state, scene, layer, false);
    }
    MeasureFrames(state, [&] { DrawFrame(state, scene, layer, true); });
}

void BM_MapFrame(benchmark::State& state)
{
    Measure(state, -1);
}

void BM_MapLayer(benchmark::State& state)
{
    Measure(state, static_cast<int>(state.range(3)));
}

void WindowsAndZooms(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "zoom%"});
    for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {3840, 2160}})
        for (const int zoom : {40, 100})
            b->Args({w, h, zoom});
}

void LayersWindowsAndZooms(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "zoom%", "layer"});
    for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {3840, 2160}})
        for (const int zoom : {40, 100})
            for (int layer = 0; layer < CBattleMapView::LAYER_COUNT; ++layer)
                b->Args({w, h, zoom, layer});
}

BENCHMARK(BM_MapFrame)->Apply(WindowsAndZooms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapLayer)->Apply(LayersWindowsAndZooms)->Unit(benchmark::kMicrosecond);

} // namespace
