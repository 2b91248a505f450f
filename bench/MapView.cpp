// The battle map of the sample conquest (the large map) drawn offscreen through the GL device, as
// the battle screen will draw it: every layer, the player's capital selected and the grid on, at
// zoom 0.4 and 1.0 over windows of 1280 x 720, 1920 x 1080 and 3840 x 2160. BM_MapFrame builds
// the whole frame; BM_MapLayer one layer over the cells of the frame. Each reports the CPU time of
// building the frame (the GL driver's work at the end of the frame is left out), the draw calls,
// the texture changes and the allocations per frame.
#include "bench/FrameCounters.h"
#include "bench/OffscreenMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrameTime = 1.0f / 60;
constexpr int kWarmFrames = 3;

// The sample conquest at its start on the offscreen map, the player's capital selected and the
// grid on, made once.
struct MapScene {
    OffscreenMap map;
    const CUnitArea* capital = nullptr;

    bool Ready() const { return map.view && capital; }
};

MapScene& Scene()
{
    static MapScene* scene = [] {
        auto made = new MapScene;
        const bool open = made->map.Open([](SampleBattle& battle) {
            battle.context.ints["PlayerCountryID"] = 1;
            return battle.New(CEntityBattle::MODE_CONQUEST, 1);
        });
        if (!open)
            return made;
        CEntityMap& map = made->map.battle.battle.GetWorld().map;
        const CUnitCountry* player = made->map.battle.battle.GetWorld().countries.GetPlayerCountry();
        for (int id = 0; id < map.GetNumAreas() && !made->capital; ++id) {
            const CUnitArea* area = map.GetArea(id);
            if (area->GetBuildingType() == CUnitBuilding::TYPE_CITY && player && area->GetOwner() == player)
                made->capital = area;
        }
        made->map.view->SetGridShown(true);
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
    if (!scene.map.Prepare(state, static_cast<float>(scene.capital->GetCenterX()),
                           static_cast<float>(scene.capital->GetCenterY()))) {
        state.SkipWithError("the map's layers were not made: its background did not load");
        return false;
    }
    return true;
}

// One frame; the layer -1 is the whole map. The GL device's end of frame is not timed.
void DrawFrame(benchmark::State& state, MapScene& scene, int layer, bool timed)
{
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    scene.map.context->BindFrame();
    device.BeginFrame();
    if (layer < 0) {
        scene.map.view->Update(kFrameTime);
        scene.map.view->Render();
    } else {
        ILayer* only = scene.map.view->GetLayer(layer);
        // The views the layers before it leave current.
        if (layer == CBattleMapView::SELECT_UPPER)
            scene.map.camera.ApplyRotatedView();
        else
            scene.map.camera.ApplyMainView();
        only->Update(scene.map.view->GetVisibleRange(), kFrameTime);
        only->Render(scene.map.view->GetVisibleRange());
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
