// The GUI controls with a frame budget, on an offscreen software context over the bundle:
// - BM_BlurrySnapshot: a blurry box's snapshot (world, screens and GUI drawn at half size, blurred
//   to a quarter) at 1280 x 800 and 1920 x 1080, the GPU work finished. One frame is 16.7 ms.
// - BM_SlideListScroll: a frame of a 30-unit slide list that is dragged, flung and slid by code
//   (update, layout of its units and drawing). Counter: allocations per frame (should be 0).
#include "bench/BundleContext.h"
#include "core/graphics/ImageResource.h"
#include "gui/controls/BlurryBox.h"
#include "gui/layout/ControlFactory.h"
#include "gui/layout/DemoForms.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/SlideList.h"
#include "tests/support/CountingAllocator.h"
#include "utility/StringTable.h"
#include "utility/Log.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

namespace {

// The GUI of the demo forms over a device of the given size.
class CDemoGui {
public:
    CDemoGui(int width, int height)
    {
        rkGL2Graphics::GetInstance().Init(width, height, 0, width, height, false, true);
        if (!m_texts.Load("stringtable_en.ini", true))
            LogError("the English texts could not be read: the demo forms show keys");
        CGuiSettings settings;
        settings.designSize = {static_cast<float>(width), static_cast<float>(height)};
        settings.texts = &m_texts;
        settings.factory = &CControlFactory::Instance();
        settings.tablet = true;
        m_gui = CGuiManager::Instance();
        if (!m_gui->Init(settings))
            LogError("the GUI did not set up completely over the bundle: its figures are not comparable");
    }
    ~CDemoGui()
    {
        CGuiManager::SetScenePainters({});
        CGuiManager::DestroyInstance();
        CImageResource::Instance().UnloadAll();
    }
    CDemoGui(const CDemoGui&) = delete;
    CDemoGui& operator=(const CDemoGui&) = delete;

    CElement* Open(const char* id)
    {
        CElement* form = m_gui->AddLayoutElement(id, nullptr);
        m_gui->LayoutRoots();
        return form;
    }

    CStringTable m_texts;
    CGuiManager* m_gui = nullptr;
};

void BM_BlurrySnapshot(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    if (!BundleContext(1920, 1080)) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    CDemoGui demo(width, height);
    rkGraphics& device = rkGraphics::GetInstance();
    // A world of a few hundred tiles under the carousel and a pop-up.
    CGuiManager::SetScenePainters({[&] {
                                       for (int i = 0; i < 400; ++i)
                                           device.FillRect(0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8),
                                                           kBlendAlpha, static_cast<float>(i % 20 * width / 20),
                                                           static_cast<float>(i / 20 * height / 20),
                                                           static_cast<float>(width / 20), static_cast<float>(height / 20));
                                   },
                                   {}});
    FillDemoSlides(demo.Open("frm_demo_slides"), 30);
    auto* box = dynamic_cast<CBlurryBox*>(demo.Open("frm_demo_blur")->FindChild("blur_main"));
    for (auto _ : state) {
        if (!box->TakeSnapshot()) {
            state.SkipWithError("no render texture for the snapshot");
            break;
        }
        glFinish();
    }
}
BENCHMARK(BM_BlurrySnapshot)->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_SlideListScroll(benchmark::State& state)
{
    if (!BundleContext(1920, 1080)) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    CDemoGui demo(1280, 800);
    CElement* form = demo.Open("frm_demo_slides");
    FillDemoSlides(form, 30);
    auto* list = dynamic_cast<CSlideList*>(form->FindChild("sl_cards"));
    rkGraphics& device = rkGraphics::GetInstance();
    float x = 600;
    long frame = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations;
        g_counting = true;
        // A drag of a second, a fling, then a slide by code.
        const long phase = frame % 180;
        if (phase == 0)
            list->OnEvent(CGuiEvent::Touch(TOUCH_BEGAN, x = 600, 400, 1));
        else if (phase < 60)
            list->OnEvent(CGuiEvent::Touch(TOUCH_MOVED, x -= 9, 400, 1));
        else if (phase == 60)
            list->OnEvent(CGuiEvent::Touch(TOUCH_ENDED, x, 400, 1));
        else if (phase == 150)
            list->SlideTo(static_cast<int>(frame % 30), false);
        demo.m_gui->Update(1 / 60.0f);
        device.BeginFrame();
        demo.m_gui->Render();
        device.EndFrame();
        g_counting = false;
        allocations += g_allocations - before;
        ++frame;
    }
    glFinish();
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frame);
}
BENCHMARK(BM_SlideListScroll)->Unit(benchmark::kMicrosecond);

} // namespace
