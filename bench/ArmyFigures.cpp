// The crowded battle of bench/data (200 armies on the large map) drawn offscreen with its armies'
// soldier figures, as the battle screen draws it, at zoom 0.5 and 1.0 over windows of 1280 x 720,
// 1920 x 1080 and 3840 x 2160, with the figures (1) and with the icons alone (0). BM_ArmyFrame
// times the figures' update and the map's frame (the GL driver's end of frame is left out) and
// reports the draw calls, texture changes and allocations per frame; BM_ArmyFiguresUpdate times
// the figures' update alone, every army of the map following its army (its draw counters are
// those of the last frame drawn).
#include "bench/FrameCounters.h"
#include "bench/OffscreenMap.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/mapview/figures/BattlePresentation.h"
#include "framework/mapview/EntityAnimation.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr float kFrameTime = 1.0f / 60;
constexpr int kWarmFrames = 3;

std::string ReadSource(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The crowded battle on the offscreen map with its animations and figures, made once.
struct ArmyScene {
    OffscreenMap map;
    std::unique_ptr<CEntityAnimation> animations;
    std::unique_ptr<CBattlePresentation> presentation;
    const CUnitArea* centre = nullptr;

    bool Ready() const { return presentation && centre; }
};

ArmyScene& Scene()
{
    static ArmyScene* scene = [] {
        auto made = new ArmyScene;
        const std::string crowded =
            ReadSource(std::filesystem::path(HEXMARCH_DATA_DIR).parent_path() / "bench/data/crowded.json");
        if (crowded.empty() || !made->map.Open([&](SampleBattle& battle) { return battle.FromDescription(crowded); }))
            return made;
        SampleBattle& battle = made->map.battle;
        made->animations = std::make_unique<CEntityAnimation>(battle.context.GetSettings());
        made->presentation =
            std::make_unique<CBattlePresentation>(*made->map.view, battle.battle, *made->animations, nullptr);
        const CEntityMap& map = battle.battle.GetWorld().map;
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
    if (!scene.map.Prepare(state, static_cast<float>(scene.centre->GetCenterX()),
                           static_cast<float>(scene.centre->GetCenterY()))) {
        state.SkipWithError("the map's layers were not made: its background did not load");
        return false;
    }
    return true;
}

void DrawFrame(benchmark::State& state, ArmyScene& scene, bool figures, bool timed)
{
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    scene.map.context->BindFrame();
    device.BeginFrame();
    if (figures)
        scene.presentation->Update(kFrameTime);
    scene.map.view->Update(kFrameTime);
    scene.map.view->Render();
    EndFrameUntimed(state, timed);
}

void BM_ArmyFrame(benchmark::State& state)
{
    ArmyScene& scene = Scene();
    if (!Prepare(state, scene))
        return;
    const bool figures = state.range(3) != 0;
    scene.map.view->SetArmyFigures(figures ? &scene.presentation->GetFigures() : nullptr);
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
