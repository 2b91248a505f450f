// The crowded battle of bench/data (200 armies on the large map) drawn offscreen with its armies'
// soldier figures, as the battle screen draws it, at zoom 0.5 and 1.0 over windows of 1280 x 720,
// 1920 x 1080 and 3840 x 2160, with the figures (1) and with the icons alone (0). BM_ArmyFrame
// times the figures' update and the map's frame (the GL driver's end of frame is left out) and
// reports the draw calls, texture changes and allocations per frame; BM_ArmyFiguresUpdate times
// the figures' update alone, every army of the map following its army (its draw counters are
// those of the last frame drawn).
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/BattlePresentation.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "framework/mapview/EntityCamera.h"
#include "tests/framework/battle/SampleBattle.h"
#include "bench/FrameCounters.h"
#include "utility/rkFileUtils.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr int kLargestWidth = 3840;
constexpr int kLargestHeight = 2160;
constexpr float kFrameTime = 1.0f / 60;
constexpr int kWarmFrames = 3;

std::string ReadSource(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The crowded battle, its map view, animations and figures, made once.
struct ArmyScene {
    std::unique_ptr<rkGL2OffscreenContext> context = rkGL2OffscreenContext::Create(kLargestWidth, kLargestHeight);
    SampleBattle battle;
    CEntityCamera camera;
    CCommonRes resources;
    std::unique_ptr<CBattleMapView> view;
    std::unique_ptr<CEntityAnimation> animations;
    std::unique_ptr<CBattlePresentation> presentation;
    const CUnitArea* centre = nullptr;

    bool Ready() const { return context && presentation && centre; }
};

ArmyScene& Scene()
{
    static ArmyScene* scene = [] {
        auto made = new ArmyScene;
        if (!made->context)
            return made;
        rkGL2Graphics::GetInstance().Init(kLargestWidth, kLargestHeight, 0, kLargestWidth, kLargestHeight, false, true);
        rkGL2Graphics::GetInstance().LoadStockShaders();
        const std::string crowded =
            ReadSource(std::filesystem::path(HEXMARCH_DATA_DIR).parent_path() / "bench/data/crowded.json");
        if (crowded.empty() || !made->battle.FromDescription(crowded) || !made->resources.Load() ||
            !made->resources.LoadBattleRes(false))
            return made;
        CEntityMap& map = made->battle.battle.GetWorld().map;
        made->view = std::make_unique<CBattleMapView>(map, made->camera, made->resources, nullptr);
        made->view->SetPlayerCountry(made->battle.battle.GetWorld().countries.GetPlayerCountry());
        made->animations = std::make_unique<CEntityAnimation>(made->battle.context.GetSettings());
        made->presentation = std::make_unique<CBattlePresentation>(*made->view, made->battle.battle,
                                                                   *made->animations, nullptr);
        made->centre = map.GetAreaByCell(map.GetGrid().GetColumns() / 2, map.GetGrid().GetRows() / 2);
        return made;
    }();
    return *scene;
}

bool Prepare(benchmark::State& state, ArmyScene& scene)
{
    if (!scene.Ready()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context or no crowded battle");
        return false;
    }
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    rkGL2Graphics::GetInstance().Init(width, height, 0, width, height, false, true);
    scene.camera.SetDesignSize(static_cast<float>(width), static_cast<float>(height));
    scene.view->SetUpCamera(true, 1);
    CBattleMapView::Options options;
    options.terrain = &scene.battle.context.GetSettings();
    scene.view->Create(options);
    scene.camera.SetPositionAndZoom(static_cast<float>(scene.centre->GetCenterX()),
                                    static_cast<float>(scene.centre->GetCenterY()),
                                    static_cast<float>(state.range(2)) / 100);
    return true;
}

void DrawFrame(benchmark::State& state, ArmyScene& scene, bool figures, bool timed)
{
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    scene.context->BindFrame();
    device.BeginFrame();
    if (figures)
        scene.presentation->Update(kFrameTime);
    scene.view->Update(kFrameTime);
    scene.view->Render();
    EndFrameUntimed(state, timed);
}

void BM_ArmyFrame(benchmark::State& state)
{
    ArmyScene& scene = Scene();
    if (!Prepare(state, scene))
        return;
    const bool figures = state.range(3) != 0;
    scene.view->SetArmyFigures(figures ? &scene.presentation->GetFigures() : nullptr);
    for (int i = 0; i < kWarmFrames; ++i)
        DrawFrame(state, scene, figures, false);
    MeasureFrames(state, [&] { DrawFrame(state, scene, figures, true); });
    state.counters["armies"] = scene.presentation->GetFigures().GetArmyCount();
}

void BM_ArmyFiguresUpdate(benchmark::State& state)
{
    ArmyScene& scene = Scene();
    if (!scene.Ready()) {
        state.SkipWithError("no crowded battle");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i)
        scene.presentation->Update(kFrameTime);
    MeasureFrames(state, [&] { scene.presentation->Update(kFrameTime); });
    state.counters["armies"] = scene.presentation->GetFigures().GetArmyCount();
}

void WindowsZoomsAndFigures(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "zoom%", "figures"});
    for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {3840, 2160}})
        for (const int zoom : {50, 100})
            for (const int figures : {0, 1})
                b->Args({w, h, zoom, figures});
}

BENCHMARK(BM_ArmyFrame)->Apply(WindowsZoomsAndFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArmyFiguresUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
