// A screenful of mixed text (480 x 320 design units) laid out and drawn through the GL device on an
// offscreen software context, with the bundle's fonts: wrapped paragraphs in an outline font with
// colour markup, an outlined heading, city labels and fight numbers in the bitmap fonts.
//   FirstUse: fonts made from scratch, so every glyph is rendered by FreeType and uploaded.
//   Warm:     fonts and glyphs ready; every text is laid out (markup, wrapping) and drawn.
//   DrawOnly: the texts are already laid out; only the drawing.
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/text/rkFontManager.h"
#include "core/text/rkText.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/rkFileUtils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

rkGL2OffscreenContext* Context()
{
    // Made on the first call only; a null result is kept too, so each later benchmark is skipped
    // without another attempt.
    static std::unique_ptr<rkGL2OffscreenContext> context = [] {
        auto made = rkGL2OffscreenContext::Create(kWidth, kHeight);
        if (made) {
            rkFileUtils::SetInstance(
                std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, HEXMARCH_BUNDLE_DIR}));
            rkGL2Graphics::GetInstance().Init(kWidth, kHeight, 0, kWidth, kHeight, false, false);
        }
        return made;
    }();
    return context.get();
}

// One text of the screen. The alignment decides what x refers to: the centred heading has x 240,
// the middle of the 480 units.
struct Item {
    const char* font = nullptr;
    const char* text = nullptr;
    float wrapWidth = 0; // 0: one line
    int alignment = 0;
    float x = 0, y = 0;
};

// The wrapped texts start at x 20 and are 440 wide, which leaves 20 units free on the right as
// well. Changing an entry changes the work of all three benchmarks, so earlier results no longer
// compare.
const Item kScreen[] = {
    {"font_text_4", "Campaign 3: The Northern Front", 0, kTextAlignCenter, 240, 4},
    {"font_text_2",
     "Your [#FFD700#3rd Armoured Corps] holds the river crossing at Velmar. Enemy infantry gathers in the "
     "forests to the east; scouts report [#FF4040#two artillery batteries] behind the ridge. Reinforcements "
     "arrive in 2 turns.",
     440, kTextAlignLeft, 20, 30},
    {"font_text_2",
     "Objectives: capture Kastell and Obergrund before turn 24, keep the capital, lose no more than "
     "[#FF4040#5] divisions. Bonus: destroy the enemy fleet at Sundhafen (+120 medals).",
     440, kTextAlignLeft, 20, 110},
    {"font_text_3", "Gold 12,450   Medals 380   Industry 74   Knowledge 29", 0, kTextAlignLeft, 20, 180},
    {"font_text_1", "Tip: generals with the Blitz skill move armoured units one extra area each turn.", 440,
     kTextAlignLeft, 20, 200},
    {"font_city", "Velmar", 0, kTextAlignCenter, 60, 240},
    {"font_city", "Kastell", 0, kTextAlignCenter, 150, 250},
    {"font_city", "Obergrund", 0, kTextAlignCenter, 240, 236},
    {"font_city", "Sundhafen", 0, kTextAlignCenter, 330, 258},
    {"font_city", "Çamlıbel", 0, kTextAlignCenter, 420, 244},
    {"font_fight_num", "-1250", 0, kTextAlignCenter | kTextAlignMiddle, 80, 290},
    {"font_fight_num", "-830", 0, kTextAlignCenter | kTextAlignMiddle, 200, 300},
    {"font_fight_num", "+15%", 0, kTextAlignCenter | kTextAlignMiddle, 320, 290},
    {"font_fight_num", "-4096", 0, kTextAlignCenter | kTextAlignMiddle, 420, 300},
};

// Holds one rkText for each entry of kScreen, matched by index. The constructor sets the fonts, so
// a Screen must be made after Ready has loaded the font list, and Layout must come before Draw.
class Screen {
public:
    Screen() : m_texts(std::size(kScreen))
    {
        for (size_t i = 0; i < m_texts.size(); ++i)
            m_texts[i].SetFont(kScreen[i].font);
    }

    void Layout()
    {
        for (size_t i = 0; i < m_texts.size(); ++i) {
            // A width of 0 takes the other branch and keeps the text on one line, however long.
            if (kScreen[i].wrapWidth > 0)
                m_texts[i].SetTextWrapped(kScreen[i].text, kScreen[i].wrapWidth);
            else
                m_texts[i].SetText(kScreen[i].text);
        }
    }

    // Draws a complete frame, its begin and end included, and returns the glyphs of all texts
    // together.
    int Draw()
    {
        rkGL2Graphics& device = rkGL2Graphics::GetInstance();
        device.BeginFrame();
        int glyphs = 0;
        for (size_t i = 0; i < m_texts.size(); ++i) {
            m_texts[i].Draw(kScreen[i].alignment, kScreen[i].x, kScreen[i].y);
            glyphs += m_texts[i].GetGlyphCount();
        }
        device.EndFrame();
        return glyphs;
    }

private:
    std::vector<rkText> m_texts;
};

// Puts the font manager in the same state for every benchmark by dropping what an earlier one
// loaded. On failure the skip is already reported, so the caller only has to return.
bool Ready(benchmark::State& state)
{
    if (!Context()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return false;
    }
    rkFontManager& fonts = rkFontManager::GetInstance();
    fonts.UnloadAll();
    if (!fonts.Initialize(GetResourceFullPath("font_resource.xml"), "", false, false)) {
        state.SkipWithError("the bundle's font_resource.xml cannot be read");
        return false;
    }
    return true;
}

void FirstUse(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int glyphs = 0;
    for (auto _ : state) {
        {
            // The inner block destroys the texts before the fonts they were given are released
            // below. Making and destroying them, and the release itself, are part of the time.
            Screen screen;
            screen.Layout();
            glyphs = screen.Draw();
        }
        // The next round starts without fonts or glyphs.
        rkFontManager::GetInstance().ReleaseAllFonts();
    }
    state.counters["glyphs"] = glyphs;
}

void Warm(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Screen screen;
    // One layout and one frame before the loop get the fonts and glyphs ready, so the timed rounds
    // do not pay for them.
    screen.Layout();
    screen.Draw();
    int glyphs = 0;
    for (auto _ : state) {
        screen.Layout();
        glyphs = screen.Draw();
    }
    state.counters["glyphs"] = glyphs;
    // Read after the loop, so it tells of the last frame drawn.
    state.counters["draw calls"] = rkGL2Graphics::GetInstance().GetFrameDrawCalls();
}

void DrawOnly(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Screen screen;
    screen.Layout();
    // No frame is drawn before this loop, so whatever only a first draw costs falls into the first
    // round and is spread over all of them.
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.Draw());
}

BENCHMARK(FirstUse)->Unit(benchmark::kMillisecond);
BENCHMARK(Warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawOnly)->Unit(benchmark::kMicrosecond);

} // namespace
