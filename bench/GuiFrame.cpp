// The GUI's per-frame work on forms built from the layout file, on an offscreen software context
// with the bundle's atlas and fonts:
// - BM_LayoutPassUnchanged: the layout pass over a form of ~300 or ~2,000 elements that nothing
//   changed (rows of stacking groups with labels, images and buttons). Counters: elements laid out
//   again, texts laid out again and allocations, each per frame (all should be 0).
// - BM_UpdateAndDrawDenseForm: update, layout pass and drawing of a dense form of ~300 elements.
//   Counter: draw calls per frame (the style's pictures share one atlas).
#include "bench/BundleContext.h"
#include "core/graphics/ImageResource.h"
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/text/rkFontManager.h"
#include "gui/layout/ControlFactory.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/rkFile.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 576;
constexpr int kElementsPerRow = 6; // the row, its icon, two labels, a button and its slot

rkGL2OffscreenContext* Context()
{
    return BundleContext(kWidth, kHeight);
}

// A form of rows: each an HGroup with an icon, a name, a count and a button.
std::string DenseLayout(int rows)
{
    std::string layout = "<Layouts><Form id='frm_dense'><GroupBox backimage='panel_inset.png'>"
                         "<VGroup width='1000' gap='2' hlayoutalign='left'>";
    for (int row = 0; row < rows; ++row) {
        const std::string n = std::to_string(row);
        layout += "<HGroup id='row" + n + "' width='1000' height='44' gap='8'>"
                  "<Image image='icon_gold.png' valign='center'/>"
                  "<Label string='Regiment " + n + "' font='font_text_2' width='300' htextalign='left'/>"
                  "<Label string='" + std::to_string(row * 37 % 1000) + "' font='font_text_2' width='100'/>"
                  "<Group width='10'/>"
                  "<Button normalimage='btn_secondary.png' drawmode='extend' width='140' height='40' "
                  "string='' font='font_text_2'/></HGroup>";
    }
    return layout + "</VGroup></GroupBox></Form></Layouts>";
}

class CDenseForm {
public:
    explicit CDenseForm(int rows)
    {
        CGuiSettings settings;
        settings.designSize = {kWidth, kHeight};
        settings.factory = &CControlFactory::Instance();
        settings.tablet = true;
        m_gui = CGuiManager::Instance();
        if (!m_gui->Init(settings))
            LogError("the GUI did not set up completely: its figures are not comparable");
        m_path = (std::filesystem::temp_directory_path() / ("hexmarch_bench_layout_" + std::to_string(rows))).string();
        const std::string text = DenseLayout(rows);
        if (!WriteFileAtomically(m_path, text.data(), text.size()) || !m_gui->LoadLayoutsFrom(m_path))
            LogError("the dense layout could not be written to %s or read back", m_path.c_str());
        m_form = m_gui->AddLayoutElement("frm_dense", nullptr);
        m_gui->LayoutRoots();
        // A screen fills its form once after loading it; then nothing changes.
        if (auto* label = dynamic_cast<CLabel*>(m_form->FindChild("row0")->GetLastChild()->GetPrevSibling()))
            label->SetString("Regiment zero");
        m_gui->LayoutRoots();
    }
    ~CDenseForm()
    {
        CGuiManager::DestroyInstance();
        CImageResource::Instance().UnloadAll();
        std::filesystem::remove(m_path);
    }
    CDenseForm(const CDenseForm&) = delete;
    CDenseForm& operator=(const CDenseForm&) = delete;

    int CountElements(const CElement* element) const
    {
        int count = 1;
        for (const CElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
            count += CountElements(child);
        return count;
    }
    // Elements whose arrangement is stale, and texts laid out so far.
    void Tally(const CElement* element, int& stale, int& textLayouts) const
    {
        stale += !element->IsArrangeValid();
        if (const auto* label = dynamic_cast<const CLabel*>(element))
            textLayouts += label->GetLayoutCount();
        for (const CElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
            Tally(child, stale, textLayouts);
    }

    CGuiManager* m_gui = nullptr;
    CElement* m_form = nullptr;
    std::string m_path;
};

void BM_LayoutPassUnchanged(benchmark::State& state)
{
    if (!Context()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    CDenseForm dense(static_cast<int>(state.range(0)));
    int staleBefore = 0;
    int textsBefore = 0;
    dense.Tally(dense.m_form, staleBefore, textsBefore);
    (void)staleBefore;
    long relaidOut = 0;
    long rearranged = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long allocationsBefore = g_allocations.load();
        dense.m_gui->LayoutRoots();
        allocations += g_allocations.load() - allocationsBefore;
        // What the next pass will redo (stale arrangements) and what this one laid out again.
        state.PauseTiming();
        int stale = 0;
        int texts = 0;
        dense.Tally(dense.m_form, stale, texts);
        rearranged += stale;
        relaidOut += texts - textsBefore;
        textsBefore = texts;
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["elements"] = dense.CountElements(dense.m_form);
    state.counters["rearranged_per_frame"] = static_cast<double>(rearranged) / frames;
    state.counters["text_layouts_per_frame"] = static_cast<double>(relaidOut) / frames;
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
}
BENCHMARK(BM_LayoutPassUnchanged)->Arg(300 / kElementsPerRow)->Arg(2000 / kElementsPerRow)->Unit(benchmark::kMicrosecond);

void BM_UpdateAndDrawDenseForm(benchmark::State& state)
{
    rkGL2OffscreenContext* context = Context();
    if (!context) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    CDenseForm dense(static_cast<int>(state.range(0)));
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    long drawCalls = 0;
    for (auto _ : state) {
        context->BindFrame();
        device.BeginFrame();
        dense.m_gui->Update(1.0f / 60);
        dense.m_gui->LayoutRoots();
        dense.m_gui->Render();
        drawCalls += device.GetFrameDrawCalls();
        device.EndFrame();
    }
    state.counters["elements"] = dense.CountElements(dense.m_form);
    state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateAndDrawDenseForm)->Arg(300 / kElementsPerRow)->Unit(benchmark::kMillisecond);

} // namespace
