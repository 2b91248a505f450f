// The strategic maps drawn offscreen through the GL device: BM_StripUpload loads the three
// full-scale world map strips (decode and upload) and reports their texture memory;
// BM_StrategicMapFrame updates and draws a feature map holding every kind of feature (the strips,
// the campaign areas with one selected, a stage's tactical overview, stage markers and busy
// cities) and reports the CPU time of building the frame and the allocations per frame.
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/graphics/rkTexture.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/TextSystem.h"
#include "framework/kernel/view/FontManagerHooks.h"
#include "framework/kernel/view/GUISystem.h"
#include "framework/kernel/view/RenderSystem.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/strategic/EntityFeatureMap.h"
#include "framework/scenes/strategic/MapAreaFeature.h"
#include "framework/scenes/strategic/MapCityFeature.h"
#include "framework/scenes/strategic/MapTacticalFeature.h"
#include "framework/scenes/strategic/ScenarioAreaTable.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/CountingAllocator.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr float kFrameTime = 1.0f / 60;
constexpr int kCities = 8;
constexpr int kStages = 12;

// The map is built with a pointer to a handler; this one does nothing, so the selection made while
// the scene is set up has no effect outside the map.
struct NoHandler : IFeatureMapHandler {
    void OnFeatureSelected(CKernel*, IMapFeature*, IMapFeature*) override {}
};

// The offscreen context and the device over the bundle, made once.
rkGL2OffscreenContext* Context()
{
    // The initialiser runs on the first call and its result is kept, a null one too, so a failed
    // creation is not tried again. The context is held by a plain pointer that nothing deletes, so
    // no exit handler destroys it.
    static rkGL2OffscreenContext* context = [] {
        rkGL2OffscreenContext* made = rkGL2OffscreenContext::Create(kWidth, kHeight).release();
        if (!made)
            return made;
        const std::string documents = (std::filesystem::temp_directory_path() / "hexmarch_bench_smap").string();
        std::filesystem::create_directories(documents);
        // The file utilities go in before the device is set up, so that file names looked up from
        // here on resolve against the bundle.
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents}));
        rkGL2Graphics::GetInstance().Init(kWidth, kHeight, 0, kWidth, kHeight, false, true);
        rkGL2Graphics::GetInstance().LoadStockShaders();
        return made;
    }();
    return context;
}

// A kernel with the data, text, drawing and GUI systems over the bundle, and a feature map holding
// every kind of feature, made once.
struct StrategicScene {
    // Initialised before the constructor's body runs, so the device is ready when the kernel and
    // the features are made. When it is null the constructor returns at once and map stays null,
    // which is why the frame benchmark tests both.
    rkGL2OffscreenContext* context = Context();
    std::unique_ptr<CKernel> kernel;
    NoHandler handler;
    // Not owned here: the kernel takes the entity over in AddEntity, so this pointer is good only
    // as long as the kernel lives.
    CEntityFeatureMap* map = nullptr;
    std::unique_ptr<CScenarioAreaTable> areas;
    // Each campaign keeps the address of its entry here, and the cities below keep that of
    // citySetting. The scene must therefore stay where it was made; Scene() creates it on the heap
    // and never moves it.
    std::array<CampaignSetting, 3> campaignSettings;
    std::array<CDominationCampaign, 3> campaigns;
    CitySetting citySetting;
    std::array<CDominationCity, kCities> cities;

    StrategicScene()
    {
        if (!context)
            return;
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
        registration.AddSystem("DataSystem", [] { return std::make_unique<CDataSystem>(); })
            .AddSystem("RenderSystem", [] { return std::make_unique<CRenderSystem>(); })
            .AddSystem("TextSystem", [] { return std::make_unique<CTextSystem>(FontManagerHooks()); })
            .AddSystem("GUISystem", [] { return std::make_unique<CGUISystem>(); });
        kernel = std::make_unique<CKernel>(registration);
        kernel->Init(kWidth, kHeight, 0, 2, nullptr, 1.0f);
        // The cast holds because the entity handed over on the next line is itself a
        // CEntityFeatureMap.
        map = static_cast<CEntityFeatureMap*>(
            kernel->AddEntity("FeatureMap", std::make_unique<CEntityFeatureMap>(&handler)));
        map->SetupCamera(5096, 2000, 0.4f, 1.0f, 100, 0, 0);
        // Lays the strips side by side 1832 units apart: smap1.png at x 0, smap2.png at 1832 and
        // smap3.png at 3664.
        for (int k = 0; k < 3; ++k) {
            auto strip = std::make_unique<CMapImageFeature>("smap" + std::to_string(k + 1) + ".png");
            strip->SetInset(70, 0);
            strip->x = float(k) * 1832;
            map->AddFeature(std::move(strip), 0);
        }
        areas = std::make_unique<CScenarioAreaTable>();
        // Three areas with ids 1 to 3 at x 500, 1150 and 1800. The first two are open and the
        // third is closed, so both states are drawn.
        for (int i = 0; i < 3; ++i) {
            campaignSettings[size_t(i)].id = i + 1;
            campaignSettings[size_t(i)].open = i < 2;
            campaignSettings[size_t(i)].x = 500 + 650 * i;
            campaignSettings[size_t(i)].y = 480;
            campaigns[size_t(i)] = {i + 1, i, 0, true, &campaignSettings[size_t(i)]};
            map->AddFeature(std::make_unique<CMapAreaFeature>(*areas, campaigns[size_t(i)]), 2);
        }
        auto tactical = std::make_unique<CMapTacticalFeature>();
        // A missing definition is only logged and the feature is added all the same, so the
        // benchmark still runs, with less to draw.
        if (!tactical->SetStage(kernel.get(), 2))
            LogError("the tactical map 2 has no definition: the map draws without it");
        tactical->StartFadeFrom(1, 0);
        map->AddFeature(std::move(tactical), 2);
        // Twelve markers in a row, from x 300 to 300 + 150 x 11 = 1950.
        for (int i = 0; i < kStages; ++i) {
            auto stage = std::make_unique<CMapStageFeature>(i + 1);
            stage->x = 300.0f + 150 * float(i);
            stage->y = 900;
            stage->w = stage->h = 40;
            map->AddFeature(std::move(stage), 3);
        }
        citySetting.functionType = CEntityDomination::MISSION_FUNCTION;
        for (int i = 0; i < kCities; ++i) {
            CDominationCity& city = cities[size_t(i)];
            // Clears the whole record first, so that the fields not set below have defined values.
            city = {};
            city.id = i + 1;
            city.setting = &citySetting;
            city.visible = true;
            city.functionType = CEntityDomination::MISSION_FUNCTION + 1;
            city.isBusy = true;
            auto feature = std::make_unique<CMapCityFeature>(city);
            feature->x = 300.0f + 200 * float(i);
            feature->y = 700;
            feature->w = feature->h = 60;
            map->AddFeature(std::move(feature), 3);
        }
        // Selecting and sorting wait until every feature has been added; one added later would
        // have missed the sort. The camera's x of 1150 is that of the second campaign area.
        map->SelectFeature(map->FindFeature(1, 2));
        map->SortFeatures();
        map->SetCameraPosition(1150, 1000);
    }
};

// Built on the first call, which comes from the frame benchmark, and never deleted, so its kernel
// is not torn down at exit.
StrategicScene& Scene()
{
    static StrategicScene* scene = new StrategicScene;
    return *scene;
}

// Before the map scene exists, so that no strip is held in the device's texture cache.
void BM_StripUpload(benchmark::State& state)
{
    if (!Context()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    rkGraphics& device = rkGraphics::GetInstance();
    double bytes = 0;
    for (auto _ : state) {
        // Starts again each round, so the counter reports one set of three strips and not the sum
        // over all rounds.
        bytes = 0;
        for (const char* name : {"smap1.png", "smap2.png", "smap3.png"}) {
            rkTexture* texture = device.LoadTexture(name);
            if (!texture) {
                // SkipWithError does not leave the loop by itself, so the function has to return
                // here.
                state.SkipWithError("a strip is missing from the bundle");
                return;
            }
            // Counts four bytes a texel: 1024 x 1024 texels would add 4 MiB.
            bytes += 4.0 * texture->GetWidth() * texture->GetHeight();
            // Released within the round, so that the next round loads the strip afresh instead of
            // finding it still held.
            device.ReleaseTexture(texture);
        }
    }
    state.counters["texture_MiB"] = bytes / (1024 * 1024);
}

void BM_StrategicMapFrame(benchmark::State& state)
{
    StrategicScene& scene = Scene();
    if (!scene.context || !scene.map) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    // One whole frame, shared by the warm-up and the measured loop. The library allows the timer
    // to be paused only inside the measured loop, so the warm-up must pass false.
    auto frame = [&](bool timed) {
        scene.context->BindFrame();
        device.BeginFrame();
        scene.map->Update(scene.kernel.get(), kFrameTime);
        scene.map->Render(scene.kernel.get());
        if (timed)
            state.PauseTiming();
        // Ending the frame is kept out of the CPU time, but its allocations still count, because
        // g_counting stays on until the lambda returns.
        device.EndFrame();
        if (timed)
            state.ResumeTiming();
    };
    // Three frames outside the measurement take the cost of first use, which would otherwise raise
    // both the time and the allocation average.
    for (int i = 0; i < 3; ++i)
        frame(false);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        // Set to zero and switched on around the frame alone, so the benchmark loop's own work is
        // not counted.
        g_allocations = 0;
        g_counting = true;
        frame(true);
        g_counting = false;
        allocations += g_allocations;
        ++frames;
    }
    state.counters["features"] = double(scene.map->GetFeatures().size());
    // The device's count for a frame, not an average over the rounds.
    state.counters["draw_calls"] = device.GetFrameDrawCalls();
    state.counters["allocations"] = frames ? double(allocations) / double(frames) : 0;
}

// The library runs benchmarks in the order they are registered, so this one must stay first: the
// frame benchmark's scene lives on and would keep the strips loaded.
BENCHMARK(BM_StripUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrategicMapFrame)->Unit(benchmark::kMicrosecond);

} // namespace
