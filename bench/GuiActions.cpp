// The UI actions and the list controls:
// - BM_ActionManagerUpdate: one manager pass over 1,000 running actions (endless moves and
//   endless eased pulses, 2,500 actions with their inner ones). Counter: allocations per update
//   (0 for a steady set).
// - BM_RemoveActionsFromTargetTree: releasing the actions of a 500-element form while 1,000 other
//   actions run on a second form.
// - BM_SetItemCount36: rebuilding the demo list's repeater with 36 rows from its item template
//   (a panel, an icon and a label), on an offscreen context with the bundle's atlas and fonts.
#include "bench/BundleContext.h"
#include "core/graphics/ImageResource.h"
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/text/rkFontManager.h"
#include "gui/layout/ControlFactory.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Repeater.h"
#include "gui/actions/UIActionEase.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/CountingAllocator.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 576;

// A form of rows of five elements under one root, as a screen's form is.
class CActionForm {
public:
    explicit CActionForm(int elements)
    {
        CElement* row = nullptr;
        for (int i = 0; i < elements; ++i) {
            auto* element = new CElement();
            if (i % 5 == 0) {
                m_root.AddChild(element, true);
                row = element;
            } else {
                row->AddChild(element, true);
            }
            m_elements.push_back(element);
        }
    }

    CElement m_root;
    std::vector<CElement*> m_elements;
};

// One endless action per element: half move back and forth, half pulse (an eased scale, then a
// fade), so the set of running actions stays the same from frame to frame.
void Animate(CGUIActionManager& actions, CActionForm& form)
{
    for (size_t i = 0; i < form.m_elements.size(); ++i) {
        CUIActionInterval* round = nullptr;
        if (i % 2 == 0)
            round = actions.CreateMoveX(0.5f, 0, 40);
        else
            round = actions.CreateSequence(actions.CreateEaseSineOut(actions.CreateScale(0.25f, 1, 1, 1.1f, 1.1f)),
                                           actions.CreateFade(255, 200, false, 0.25f));
        actions.CreateRepeatForever(round)->Run(form.m_elements[i]);
    }
}

void BM_ActionManagerUpdate(benchmark::State& state)
{
    CGUIActionManager actions;
    CActionForm form(1000);
    Animate(actions, form);
    for (int frame = 0; frame < 60; ++frame)
        actions.Update(1 / 60.0f);
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations;
        g_counting = true;
        actions.Update(1 / 60.0f);
        g_counting = false;
        allocations += g_allocations - before;
    }
    state.counters["running_actions"] = 1000;
    state.counters["actions_in_list"] = actions.GetRunningCount();
    state.counters["allocations_per_update"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ActionManagerUpdate)->Unit(benchmark::kMicrosecond);

void BM_RemoveActionsFromTargetTree(benchmark::State& state)
{
    CGUIActionManager actions;
    CActionForm busy(1000);
    Animate(actions, busy);
    CActionForm closing(500);
    for (auto _ : state) {
        state.PauseTiming();
        Animate(actions, closing);
        actions.Update(1 / 60.0f);
        state.ResumeTiming();
        actions.RemoveActionsFromTargetTree(&closing.m_root);
    }
    state.counters["form_elements"] = 500;
    state.counters["actions_in_list"] = actions.GetRunningCount();
}
BENCHMARK(BM_RemoveActionsFromTargetTree)->Unit(benchmark::kMicrosecond);

rkGL2OffscreenContext* Context()
{
    return BundleContext(kWidth, kHeight);
}

void BM_SetItemCount36(benchmark::State& state)
{
    if (!Context()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    CGuiSettings settings;
    settings.designSize = {kWidth, kHeight};
    settings.factory = &CControlFactory::Instance();
    settings.tablet = true;
    CGuiManager* gui = CGuiManager::Instance();
    if (!gui->Init(settings))
        LogError("the GUI did not set up completely over the bundle: its figures are not comparable");
    CElement* form = gui->AddLayoutElement("frm_demo_list", nullptr);
    auto* rows = form ? dynamic_cast<CRepeater*>(form->FindChild("rp_rows")) : nullptr;
    if (!rows) {
        state.SkipWithError("the bundle's layout file has no demo list");
        CGuiManager::DestroyInstance();
        return;
    }
    for (auto _ : state) {
        rows->SetItemCount(36);
        benchmark::DoNotOptimize(rows->GetItem(35));
    }
    state.counters["elements_per_item"] = 3;
    CGuiManager::DestroyInstance();
    CImageResource::Instance().UnloadAll();
}
BENCHMARK(BM_SetItemCount36)->Unit(benchmark::kMicrosecond);

} // namespace
