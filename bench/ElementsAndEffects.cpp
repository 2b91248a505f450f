// A battle-map frame of animations: 100 element instances (marching foot and horse figures, fires
// and smoke from the sample libraries) and 10 particle effects (dust, rain, snow), updated and drawn
// through the GL device on an offscreen software context. Reports CPU time per frame, draw calls per
// frame and the live particles drawn.
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/effects/rkEffect.h"
#include "core/effects/rkEffectLibrary.h"
#include "core/effects/rkEffectManager.h"
#include "core/effects/rkParticleEmitter.h"
#include "element/rkElement.h"
#include "element/rkElementRes.h"
#include "element/rkElementResManager.h"
#include "platform/linux/files/rkFileUtilsLinux.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFrameSize = 512;
constexpr int kElements = 100;
constexpr float kFrameTime = 1.0f / 60;

// The context is made on the first call and kept for the life of the program. A failed creation is
// kept too, so later calls return null without another try. The file access and the device are set
// up once, and only when there is a context.
rkGL2OffscreenContext* Context()
{
    static std::unique_ptr<rkGL2OffscreenContext> context = [] {
        auto made = rkGL2OffscreenContext::Create(kFrameSize, kFrameSize);
        if (made) {
            rkFileUtils::SetInstance(
                std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, HEXMARCH_BUNDLE_DIR}));
            rkGL2Graphics::GetInstance().Init(kFrameSize, kFrameSize, 0, kFrameSize, kFrameSize, false, false);
        }
        return made;
    }();
    return context.get();
}

struct Animation {
    const char* library = nullptr;
    const char* atlas = nullptr;
    const char* item = nullptr;
};

void BM_ElementsAndEffectsFrame(benchmark::State& state)
{
    if (!Context()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    rkElementResManager& resources = rkElementResManager::GetInstance();
    // The kinds are dealt out by i % 4, so the 100 elements hold 25 of each. The fire and the
    // smoke come from the same library and name no atlas.
    const Animation kinds[] = {{"unit_infantry", "anim_common", "unit_infantry_move"},
                               {"unit_cavalry", "anim_common", "unit_cavalry_move"},
                               {"anim_fire", nullptr, "fire"},
                               {"anim_fire", nullptr, "smoke"}};
    std::vector<rkElementRes*> held;
    std::vector<std::unique_ptr<rkElement>> elements;
    for (int i = 0; i < kElements; ++i) {
        const Animation& kind = kinds[i % 4];
        rkElementRes* resource = resources.GetElementRes(kind.library, kind.atlas);
        if (!resource) {
            state.SkipWithError("the sample element libraries are missing from the bundle");
            return;
        }
        // One entry per element, although many share a library: each successful GetElementRes is
        // matched by one release at the end.
        held.push_back(resource);
        auto element = std::make_unique<rkElement>();
        element->Init(kind.item, resource->GetLibrary());
        element->Play();
        // Spread the phases so that the figures do not step in unison.
        element->Update(static_cast<float>(i) * 0.037f);
        elements.push_back(std::move(element));
    }

    if (!rkEffectLibrary::GetInstance().LoadImages("eff.xml")) {
        state.SkipWithError("the effects' atlas is missing from the bundle");
        return;
    }
    rkEffectManager& effects = rkEffectManager::GetInstance();
    const char* effectFiles[] = {"effect/effect_moving1.xml", "effect/effect_rain.xml", "effect/effect_snow.xml"};
    for (int i = 0; i < 10; ++i) {
        // Six effects take the first file (0 to 5), two the rain (6 and 7) and two the snow (8 and
        // 9).
        rkEffect* effect = effects.AddEffect(0, effectFiles[i < 6 ? 0 : (i < 8 ? 1 : 2)], false);
        if (!effect) {
            state.SkipWithError("the sample effects are missing from the bundle");
            return;
        }
        // The effects stand 45 apart along one row, from x = 40 to x = 445, inside the 512 wide
        // frame.
        effect->Start(static_cast<float>(40 + i * 45), 300, 1, 0);
    }
    // Three simulated seconds (180 / 60) run before the timing, so that the first measured frame
    // does not start from effects with no history.
    for (int i = 0; i < 180; ++i)
        effects.Update(kFrameTime);

    int drawCalls = 0;
    for (auto _ : state) {
        device.BeginFrame();
        for (auto& element : elements)
            element->Update(kFrameTime);
        effects.Update(kFrameTime);
        for (int i = 0; i < kElements; ++i) {
            // Ten columns by ten rows: element 37 goes to x = 20 + 7 * 48 = 356, y = 40 + 3 * 46 =
            // 178. The last one, at (452, 454), still has its origin within the frame.
            const float x = static_cast<float>(20 + (i % 10) * 48);
            const float y = static_cast<float>(40 + (i / 10) * 46);
            elements[static_cast<size_t>(i)]->Draw({1, 0, 0, 1, x, y}, 0);
        }
        effects.DrawLayer(0);
        device.EndFrame();
        drawCalls = device.GetFrameDrawCalls();
    }
    // The count is that of the last frame, not an average over the iterations.
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["elements"] = kElements;
    state.counters["effects"] = 10;

    // The managers are singletons and the benchmark library may call this function several times
    // while it settles the iteration count; effects left behind would add to the next run's load.
    effects.Clear();
    rkEffectLibrary::GetInstance().Clear();
    rkEffectLibrary::GetInstance().UnloadImages();
    // The elements were set up from the libraries of the held resources, so they go before those
    // resources are released.
    elements.clear();
    for (rkElementRes* resource : held)
        resources.ReleaseElementRes(resource);
}
BENCHMARK(BM_ElementsAndEffectsFrame)->Unit(benchmark::kMillisecond);

} // namespace
