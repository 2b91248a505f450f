#include "core/graphics/ContentScale.h"
#include "core/graphics/ImageResource.h"
#include "core/text/rkFontManager.h"
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityWeather.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/ai/ComputerPlayers.h"
#include "framework/kernel/IFightNumbers.h"
#include "framework/kernel/view/FightNumbers.h"
#include "framework/mapview/layers/AreaObjectsView.h"
#include "framework/mapview/layers/BackgroundFile.h"
#include "framework/mapview/figures/BattlePresentation.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/EntityMapText.h"
#include "framework/mapview/layers/LayerBackground.h"
#include "framework/mapview/layers/LayerSelectLower.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/gl/GLTestContext.h"
#include "tests/support/image/ImageFiles.h"
#include "utility/StringTable.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 576;

int Brightness(Pixel p)
{
    return p.r + p.g + p.b;
}

// A sample battle's map drawn offscreen as a tablet shows it: the battle's world, the shared
// battle pictures and a camera over the window.
class MapFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_context = rkGL2OffscreenContext::Create(kFrameWidth, kFrameHeight).release(); }
    static void TearDownTestSuite()
    {
        delete s_context;
        s_context = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_context, nullptr) << "no offscreen OpenGL ES 2 context";
        m_device.Init(kFrameWidth, kFrameHeight, 0, kFrameWidth, kFrameHeight, false, true);
        m_device.LoadStockShaders();
        m_camera.SetDesignSize(kFrameWidth, kFrameHeight);
    }

    void TearDown() override
    {
        m_view.reset();
        m_mapText.ClearLabels();
        m_resources.ReleaseAll();
        CImageResource::Instance().UnloadAll();
        rkFontManager::GetInstance().UnloadAll();
    }

    // The map of the battle with every layer; false when the background did not load.
    bool Show(bool lowResolution = false)
    {
        EXPECT_TRUE(m_resources.Load());
        EXPECT_TRUE(m_resources.LoadBattleRes(false));
        CEntityMap& map = m_battle.battle.GetWorld().map;
        m_view = std::make_unique<CBattleMapView>(map, m_camera, m_resources, &m_mapText);
        m_view->SetUpCamera(true, 1);
        m_view->SetPlayerCountry(m_battle.battle.GetWorld().countries.GetPlayerCountry());
        CBattleMapView::Options options;
        options.lowResolution = lowResolution;
        options.terrain = &m_battle.context.GetSettings();
        return m_view->Create(options);
    }

    // The names of the battle's map, from the layout its map setting names.
    bool ShowMapNames()
    {
        m_mapText.SetCamera(&m_camera);
        const MapDef* setting = m_battle.context.GetSettings().GetMapDef(m_battle.battle.GetWorld().map.GetMapID());
        return setting && m_mapText.LoadMapText(setting->textPos);
    }

    // The window's shape in design points, drawn into the same frame.
    void UseScreen(float width, float height)
    {
        m_device.Init(static_cast<int>(width), static_cast<int>(height), 0, kFrameWidth, kFrameHeight, false, true);
        m_camera.FollowDesignSize(width, height);
    }

    void LookAt(const CUnitArea& area, float zoom)
    {
        m_camera.SetPositionAndZoom(static_cast<float>(area.GetCenterX()), static_cast<float>(area.GetCenterY()), zoom);
    }

    // Black over the whole window, as the screen is cleared under the map.
    void ClearFrame()
    {
        s_context->BindFrame();
        m_device.BeginFrame();
        rkCamera screen;
        screen.Init(true, kFrameWidth, kFrameHeight);
        m_device.SetCamera(screen);
        m_device.FillRect(0xFF000000u, kBlendAlpha, 0, 0, kFrameWidth, kFrameHeight);
    }

    // Two frames so that the layers update over the cells of the first.
    std::vector<uint8_t> Draw(const char* name)
    {
        for (int pass = 0; pass < 2; ++pass) {
            ClearFrame();
            m_view->Update(1.0f / 60);
            m_resources.Advance(1.0f / 60);
            m_view->Render();
            if (m_overlay)
                m_overlay();
            m_device.EndFrame();
        }
        std::vector<uint8_t> frame = s_context->ReadPixels();
        SaveFrame(name, frame, kFrameWidth, kFrameHeight);
        return frame;
    }

    // Only the background layer, as the map's ground under everything else.
    std::vector<uint8_t> DrawGround() { return DrawLayer(CBattleMapView::BACKGROUND); }

    // One layer alone over black, over the cells of the last full frame. The layers above the
    // area objects draw in the rotated view the object layer leaves behind.
    std::vector<uint8_t> DrawLayer(CBattleMapView::Layer layer)
    {
        ClearFrame();
        if (layer > CBattleMapView::OBJECT)
            m_camera.ApplyRotatedView();
        else
            m_camera.ApplyMainView();
        m_view->GetLayer(layer)->Render(m_view->GetVisibleRange());
        m_device.EndFrame();
        return s_context->ReadPixels();
    }

    Pixel At(const std::vector<uint8_t>& frame, float worldX, float worldY) const
    {
        m_camera.ProjectToScreen(worldX, worldY);
        return PixelAt(frame, kFrameWidth, static_cast<int>(worldX), static_cast<int>(worldY));
    }

    CUnitArea& Cell(int column, int row) { return *m_battle.battle.GetWorld().map.GetAreaByCell(column, row); }

    // Pixels of the world rectangle that changed between two frames as the test asks.
    template <typename Changed>
    int ChangedPixels(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, float left, float top,
                      float width, float height, Changed&& changed) const
    {
        float x0 = left;
        float y0 = top;
        float x1 = left + width;
        float y1 = top + height;
        m_camera.ProjectToScreen(x0, y0);
        m_camera.ProjectToScreen(x1, y1);
        int count = 0;
        for (int y = static_cast<int>(std::min(y0, y1)); y <= static_cast<int>(std::max(y0, y1)); ++y) {
            for (int x = static_cast<int>(std::min(x0, x1)); x <= static_cast<int>(std::max(x0, x1)); ++x) {
                if (changed(PixelAt(after, kFrameWidth, x, y), PixelAt(before, kFrameWidth, x, y)))
                    ++count;
            }
        }
        return count;
    }

    // Pixels that changed between two frames in the screen rectangle at (dx, dy) from where the
    // ground point shows: for what stands upright on it.
    template <typename Changed>
    int ChangedAbove(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, const CUnitArea& area,
                     int dx, int dy, int width, int height, Changed&& changed) const
    {
        float x = static_cast<float>(area.GetCenterX());
        float y = static_cast<float>(area.GetCenterY());
        m_camera.ProjectToScreen(x, y);
        int count = 0;
        for (int row = dy; row < dy + height; ++row) {
            for (int column = dx; column < dx + width; ++column) {
                const int px = static_cast<int>(x) + column;
                const int py = static_cast<int>(y) + row;
                if (changed(PixelAt(after, kFrameWidth, px, py), PixelAt(before, kFrameWidth, px, py)))
                    ++count;
            }
        }
        return count;
    }

    // Pixels of the world rectangle that turned light (every channel above 190) between two frames.
    int NewLightPixels(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, float left, float top,
                       float width, float height) const
    {
        return ChangedPixels(before, after, left, top, width, height, [](Pixel now, Pixel was) {
            return now.r > 190 && now.g > 190 && now.b > 190 && Brightness(now) > Brightness(was) + 60;
        });
    }

    // The world moves on without drawing: armies rise, walk and fall, the move range is revealed.
    void Play(float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 60)); ++frame) {
            m_battle.battle.GetWorld().map.Update(1.0f / 60);
            m_resources.Advance(1.0f / 60);
        }
    }

    static rkGL2OffscreenContext* s_context;
    SampleBattle m_battle;
    rkGL2Graphics& m_device = rkGL2Graphics::GetInstance();
    CEntityCamera m_camera;
    CCommonRes m_resources;
    CEntityMapText m_mapText;
    std::unique_ptr<CBattleMapView> m_view;
    // Drawn over the map in every frame, as the screen draws its own layers over it.
    std::function<void()> m_overlay;
};

rkGL2OffscreenContext* MapFrames::s_context = nullptr;

// A plain cell of a country's land away from cities, armies and borders.
const CUnitArea* QuietOwnedCell(const CEntityMap& map, const CUnitCountry& owner)
{
    for (int id = 0; id < map.GetNumAreas(); ++id) {
        const CUnitArea* area = map.GetArea(id);
        if (!area->IsInPlay() || area->IsSea() || area->GetBaseTerrain() != 0 || area->GetBuilding() ||
            area->GetArmy() || !area->GetCityLink() || area->GetCityLink()->GetOwner() != &owner)
            continue;
        bool inside = true;
        for (int side = 0; side < 6 && inside; ++side) {
            const CUnitArea* n = area->GetNeighbour(side);
            inside = n && !n->GetBuilding() && !n->GetArmy();
        }
        if (inside)
            return area;
    }
    return nullptr;
}

TEST_F(MapFrames, TheTestBattleDrawsItsGroundGridAndSelectionRing)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
    ASSERT_TRUE(Show());
    CUnitArea& capital = Cell(3, 2);
    LookAt(capital, 1.0f);
    const std::vector<uint8_t> plain = Draw("mapview_test_battle");
    // The ground is the painted map: the cell between the cities is plain land, not black.
    const Pixel ground =
        At(plain, static_cast<float>(Cell(6, 4).GetCenterX()), static_cast<float>(Cell(6, 4).GetCenterY()));
    EXPECT_GT(ground.g, ground.r) << "plain land is green";
    EXPECT_GT(Brightness(ground), 150);

    // The grid: the top edge of a quiet cell turns lighter once the grid is on.
    m_view->SetGridShown(true);
    const std::vector<uint8_t> grid = Draw("mapview_test_battle_grid");
    const CUnitArea& quiet = Cell(6, 4);
    const Pixel noLine = At(plain, static_cast<float>(quiet.GetCenterX()), static_cast<float>(quiet.GetCenterY() - 32));
    const Pixel line = At(grid, static_cast<float>(quiet.GetCenterX()), static_cast<float>(quiet.GetCenterY() - 32));
    EXPECT_GT(Brightness(line), Brightness(noLine) + 60);

    // The selection ring: yellow on the player's own capital.
    m_battle.battle.GetWorld().map.SelectArea(&capital);
    const std::vector<uint8_t> selected = Draw("mapview_test_battle_selected");
    int yellow = 0;
    for (int dy = -40; dy <= 40; ++dy) {
        for (int dx = -40; dx <= 40; ++dx) {
            float x = static_cast<float>(capital.GetCenterX());
            float y = static_cast<float>(capital.GetCenterY());
            m_camera.ProjectToScreen(x, y);
            const Pixel now = PixelAt(selected, kFrameWidth, static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            const Pixel before = PixelAt(grid, kFrameWidth, static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            if (now.r > 150 && now.g > 120 && now.b < 110 && Brightness(now) != Brightness(before))
                ++yellow;
        }
    }
    EXPECT_GT(yellow, 20) << "the yellow ring around the selected capital";
}

TEST_F(MapFrames, TheSampleMapsNamesAndCityNamesDrawWhereTheirLayoutsPlaceThem)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
    ASSERT_TRUE(Show());
    CUnitArea& capital = Cell(3, 2);
    LookAt(capital, 1.0f);
    const std::vector<uint8_t> unnamed = Draw("mapview_test_battle_unnamed");

    // The map's own layout, as its map setting names it, and the city names of the string table.
    ASSERT_TRUE(ShowMapNames());
    ASSERT_TRUE(rkFontManager::GetInstance().Initialize(GetResourceFullPath("font_resource.xml"), "en", true, false));
    CStringTable texts;
    ASSERT_TRUE(texts.Load("stringtable_en.ini", true));
    m_view->SetAreaNames([&texts](int index) {
        char key[32];
        std::snprintf(key, sizeof key, "battle_cityname_%03d", index);
        return texts.HasString(key) ? std::string(texts.GetString(key)) : std::string();
    });
    const std::vector<uint8_t> named = Draw("mapview_test_battle_names");

    // "Sorrel Hills" over the hills of the north-east, where the layout puts its picture.
    EXPECT_GT(NewLightPixels(unnamed, named, 488, 58, 144, 24), 120) << "the label's letters";
    // Around it the ground is untouched.
    EXPECT_EQ(NewLightPixels(unnamed, named, 488, 100, 144, 24), 0);
    // The capital's name under its centre, in screen space.
    const float nameY = static_cast<float>(capital.GetCenterY() + 32);
    EXPECT_GT(NewLightPixels(unnamed, named, static_cast<float>(capital.GetCenterX() - 40), nameY - 8, 80, 16), 40)
        << "the city's name";
}

TEST_F(MapFrames, EveryMapsLayoutPlacesOnlyPicturesOfTheNamesLibrary)
{
    // A name the library lacks would be skipped without a word, so each layout's elements are
    // counted against the labels it gave.
    for (const std::unique_ptr<MapDef>& setting : m_battle.context.GetSettings().GetMapDefs()) {
        SCOPED_TRACE(setting->textPos);
        ASSERT_TRUE(m_mapText.LoadMapText(setting->textPos));
        std::ifstream file(GetResourceFullPath(setting->textPos.c_str()));
        const std::string layout((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        size_t elements = 0;
        for (size_t at = layout.find("<Element "); at != std::string::npos; at = layout.find("<Element ", at + 1))
            ++elements;
        EXPECT_GT(elements, 0u);
        EXPECT_EQ(m_mapText.GetLabelCount(0) + m_mapText.GetLabelCount(1), elements);
    }
}

TEST_F(MapFrames, ZoomedOutACountrysRegionTakesItsWashColour)
{
    m_battle.context.ints["PlayerCountryID"] = 1;
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_CONQUEST, 1));
    ASSERT_TRUE(Show());
    const CEntityMap& map = m_battle.battle.GetWorld().map;
    const CUnitCountry* owner = m_battle.battle.GetWorld().countries.GetPlayerCountry();
    ASSERT_NE(owner, nullptr);
    const CUnitArea* cell = QuietOwnedCell(map, *owner);
    ASSERT_NE(cell, nullptr);
    LookAt(*cell, 0.4f);
    const std::vector<uint8_t> frame = Draw("mapview_conquest_start_zoom04");
    const std::vector<uint8_t> ground = DrawGround();
    const float x = static_cast<float>(cell->GetCenterX());
    const float y = static_cast<float>(cell->GetCenterY());
    const Pixel washed = At(frame, x, y);
    const Pixel under = At(ground, x, y);
    // The owner's colour laid over the ground at up to 79 of 255, thinned by the mask's grain.
    const uint32_t color = owner->GetColor();
    const int wanted[] = {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                          static_cast<int>((color >> 16) & 0xFF)};
    const int seen[] = {washed.r, washed.g, washed.b};
    const int base[] = {under.r, under.g, under.b};
    for (int c = 0; c < 3; ++c) {
        const float strongest = 79.0f / 255;
        const float weakest = strongest * 0.7f;
        const float a = base[c] + (wanted[c] - base[c]) * weakest;
        const float b = base[c] + (wanted[c] - base[c]) * strongest;
        EXPECT_GE(seen[c], std::min(a, b) - 6) << "channel " << c;
        EXPECT_LE(seen[c], std::max(a, b) + 6) << "channel " << c;
    }
    ASSERT_TRUE(ShowMapNames());
    Draw("mapview_conquest_start_zoom04_names");
    LookAt(*cell, 1.0f);
    Draw("mapview_conquest_start_zoom1");
}

TEST_F(MapFrames, AfterSomeComputerRoundsTheMapStillDrawsEveryLayer)
{
    m_battle.context.ints["PlayerCountryID"] = 1;
    m_battle.battle.SetComputerPlayers(&CComputerPlayers::Make);
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_CONQUEST, 1));
    m_battle.battle.SetActions(nullptr);
    ASSERT_TRUE(m_battle.host.Start());
    while (m_battle.context.QueryInt("GameRound") < 6 && m_battle.host.RunToPlayerTurn() &&
           m_battle.host.EndPlayerTurn()) {
    }
    ASSERT_TRUE(Show());
    const CUnitCountry* player = m_battle.battle.GetWorld().countries.GetPlayerCountry();
    ASSERT_NE(player, nullptr);
    const CUnitArea* capital = nullptr;
    for (int id = 0; id < m_battle.battle.GetWorld().map.GetNumAreas() && !capital; ++id) {
        const CUnitArea* area = m_battle.battle.GetWorld().map.GetArea(id);
        if (area->GetBuildingType() == CUnitBuilding::TYPE_CITY && area->GetOwner())
            capital = area;
    }
    ASSERT_NE(capital, nullptr);
    m_view->SetGridShown(true);
    LookAt(*capital, 1.0f);
    Draw("mapview_conquest_rounds_zoom1");
    LookAt(*capital, 0.4f);
    const std::vector<uint8_t> far = Draw("mapview_conquest_rounds_zoom04");
    // Zoomed out the cities show their level marks: something stands over the capital.
    EXPECT_NE(Brightness(At(far, static_cast<float>(capital->GetCenterX()), static_cast<float>(capital->GetCenterY()))),
              Brightness(At(DrawGround(), static_cast<float>(capital->GetCenterX()),
                            static_cast<float>(capital->GetCenterY()))));
}

TEST_F(MapFrames, TheWashFadesInBelowZoomSixTenths)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_CONQUEST, 1));
    ASSERT_TRUE(Show());
    m_camera.SetZoomRange(0.4f, 2.6f);
    auto& ground = static_cast<CLayerSelectLower&>(*m_view->GetLayer(CBattleMapView::SELECT_LOWER));
    struct Step {
        float zoom = 0;
        uint32_t alpha = 0;
    };
    // 0.65 changes nothing; 0.5 is half way to the minimum; a change below 1e-4 is ignored; at and
    // below the minimum zoom the wash is at its strongest.
    const Step steps[] = {{0.65f, 0}, {0.5f, 39}, {0.49995f, 39}, {0.4f, 79}, {0.7f, 79}};
    for (const Step& step : steps) {
        m_camera.SetZoom(true, step.zoom);
        ground.Update(m_view->GetVisibleRange(), 0);
        EXPECT_EQ(ground.GetWashMask(), (step.alpha << 24) | 0xFFFFFFu) << step.zoom;
    }
}

TEST_F(MapFrames, ADamagedBackgroundIsRefusedByNameAndTheMapDrawsWithoutIt)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
    CBackgroundFile damaged;
    damaged.width = 648;
    damaged.height = 512;
    damaged.tiles.assign(11 * 9, 0);
    std::vector<uint8_t> bytes = damaged.Serialize();
    bytes.resize(bytes.size() - 4);
    m_battle.folders.WriteBundleFile("map1.bin", std::string(bytes.begin(), bytes.end()));
    const LogCapture log;
    EXPECT_FALSE(Show());
    EXPECT_TRUE(log.Reported("map1.bin"));
    LookAt(Cell(6, 4), 1.0f);
    const std::vector<uint8_t> frame = Draw("mapview_without_background");
    const Pixel ground =
        At(frame, static_cast<float>(Cell(6, 4).GetCenterX()), static_cast<float>(Cell(6, 4).GetCenterY()));
    EXPECT_LT(Brightness(ground), 60) << "no background under the map";
}

// A page of 4 x 4 cells, each filled with a colour that names its page and cell, so a probe of the
// frame tells which page and cell a tile was cut from. colourType 2 writes it without alpha.
std::string CellColouredPage(int page, int colourType)
{
    constexpr int kSide = 256;
    const int channels = colourType == 2 ? 3 : 4;
    std::vector<int> samples;
    samples.reserve(static_cast<size_t>(kSide) * kSide * channels);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            samples.insert(samples.end(), {page * 40, x / 64 * 60 + 20, y / 64 * 60 + 20});
            if (channels == 4)
                samples.push_back(255);
        }
    }
    return EncodePng({kSide, kSide, colourType, 8, samples});
}

// The cells of the battle's region along its four edges, each once.
std::vector<const CUnitArea*> EdgeCells(const CEntityMap& map)
{
    std::vector<const CUnitArea*> cells;
    const PlayableRegion& region = map.GetPlayableRegion();
    for (int row = region.startRow; row < region.startRow + region.rowCount; ++row) {
        for (int column = region.startColumn; column < region.startColumn + region.columnCount; ++column) {
            const bool edge = row == region.startRow || row == region.startRow + region.rowCount - 1 ||
                              column == region.startColumn || column == region.startColumn + region.columnCount - 1;
            if (edge)
                cells.push_back(map.GetAreaByCell(column, row));
        }
    }
    return cells;
}

// Pixels no picture lies on: the cleared screen, as the void behind the map shows.
int VoidPixels(const std::vector<uint8_t>& frame)
{
    int count = 0;
    for (size_t at = 0; at + 3 < frame.size(); at += 4)
        count += frame[at] < 8 && frame[at + 1] < 8 && frame[at + 2] < 8 ? 1 : 0;
    return count;
}

struct EdgeBattle {
    const char* name = nullptr;
    int mode = 0;
    int id = 0;
};
// The first battle's map whole, and a conquest on the large map's north-west corner: between them
// every edge of a grid and the cut edges of a region.
constexpr EdgeBattle kEdgeBattles[] = {{"test", CEntityBattle::MODE_TEST, 0},
                                       {"conquest3", CEntityBattle::MODE_CONQUEST, 3}};

TEST_F(MapFrames, EveryCellAlongTheRegionsEdgesStandsOnPaintedGround)
{
    for (const EdgeBattle& battle : kEdgeBattles) {
        SCOPED_TRACE(battle.name);
        m_battle.context.ints["PlayerCountryID"] = 1;
        ASSERT_TRUE(m_battle.New(battle.mode, battle.id));
        ASSERT_TRUE(Show());
        for (const CUnitArea* cell : EdgeCells(m_battle.battle.GetWorld().map)) {
            LookAt(*cell, 1.0f);
            const std::vector<uint8_t> ground = DrawGround();
            const float x = static_cast<float>(cell->GetCenterX());
            const float y = static_cast<float>(cell->GetCenterY());
            // The middle and towards each side of the hexagon.
            for (const auto& [dx, dy] : {std::pair{0, 0}, {0, -24}, {0, 24}, {-24, 0}, {24, 0}})
                EXPECT_GT(Brightness(At(ground, x + dx, y + dy)), 90)
                    << "cell " << cell->GetColumn() << "," << cell->GetRow() << " at " << dx << "," << dy;
        }
        m_view.reset();
    }
}

// Wherever the camera may go, at its nearest and its farthest, on a window of the usual shape, a
// narrow one, an upright one and a wide one: the board and the sea around it fill the screen, no
// void shows.
TEST_F(MapFrames, NoVoidShowsAtAnyEdgeOfTheViewAtEitherEndOfTheZoom)
{
    struct Shape {
        const char* name = nullptr;
        float width = 0, height = 0;
    };
    // 1280 x 800, 800 x 760, 700 x 800 and 1280 x 480 points, as the kernel lays them out.
    const Shape shapes[] = {{"usual", 1440, 900}, {"narrow", 1200, 1140}, {"upright", 1200, 1371}, {"wide", 2400, 900}};
    for (const EdgeBattle& battle : kEdgeBattles) {
        m_battle.context.ints["PlayerCountryID"] = 1;
        ASSERT_TRUE(m_battle.New(battle.mode, battle.id));
        ASSERT_TRUE(Show());
        for (const Shape& shape : shapes) {
            UseScreen(shape.width, shape.height);
            for (const bool nearest : {true, false}) {
                const float zoom = nearest ? m_camera.GetMaxZoom() : m_camera.GetMinZoom();
                for (const auto& [cornerX, cornerY] :
                     {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}}) {
                    // Past every limit, the overscroll a drag allows included.
                    m_camera.SetPositionAndZoom(cornerX * 1e6f, cornerY * 1e6f, zoom);
                    const std::string name = std::string("mapview_edge_") + battle.name + "_" + shape.name +
                                             (nearest ? "_near_" : "_far_") + (cornerX < 0 ? "left" : "right") +
                                             (cornerY < 0 ? "_top" : "_bottom");
                    EXPECT_EQ(VoidPixels(Draw(name.c_str())), 0) << name;
                }
            }
        }
        UseScreen(kFrameWidth, kFrameHeight);
        m_view.reset();
    }
}

// The pages are packed into sheets at load: every land tile must still show its own page's cell.
// Page 2 is stored without alpha, so it cannot share a sheet and keeps a texture of its own; page 3
// is damaged: it is reported by name and only its tiles stay empty.
TEST_F(MapFrames, EveryLandTileShowsItsOwnPagesCellWhereverThePageWasPacked)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
    const std::optional<CBackgroundFile> file =
        CBackgroundFile::Load(rkFileUtils::GetInstance()->GetFullPath("map1.bin"), CLayerBackground::TILE);
    ASSERT_TRUE(file);
    int pages = 0;
    for (const int32_t value : file->tiles)
        pages = std::max(pages, value / 16 + 1);
    ASSERT_GE(pages, 4) << "the test map has pages enough to pack";
    for (int page = 0; page < pages; ++page) {
        const std::string name = CLayerBackground::PageName(1, page * 16);
        m_battle.folders.WriteBundleFile(name, page == 2 ? "not a picture" : CellColouredPage(page, page == 1 ? 2 : 6));
    }
    const LogCapture log;
    ASSERT_TRUE(Show());
    EXPECT_TRUE(log.Reported("map/map1_3.png"));
    const auto* ground = static_cast<const CLayerBackground*>(m_view->GetLayer(CBattleMapView::BACKGROUND));
    EXPECT_EQ(ground->GetTextureCount(), 2) << "one sheet and the page of its own";

    LookAt(Cell(5, 4), 1.0f);
    const std::vector<uint8_t> frame = DrawGround();
    EXPECT_LE(m_device.GetFrameTextureChanges(), 3) << "the sheet, the page of its own and the sea";
    int probed = 0;
    for (int row = 0; row < file->rows; ++row) {
        for (int column = 0; column < file->columns; ++column) {
            const int32_t value = file->tiles[static_cast<size_t>(row * file->columns + column)];
            if (value < 0 || ground->GetTile(column, row).value == CLayerBackground::NOT_BUILT)
                continue;
            float x = ground->GetOriginX() + column * 62.0f + 31;
            float y = ground->GetOriginY() + row * 62.0f + 31;
            m_camera.ProjectToScreen(x, y);
            if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight)
                continue;
            const Pixel seen = PixelAt(frame, kFrameWidth, static_cast<int>(x), static_cast<int>(y));
            const int page = value / 16;
            const Pixel wanted = page == 2 ? Pixel{0, 0, 0, 255}
                                           : Pixel{page * 40, (value & 3) * 60 + 20, ((value >> 2) & 3) * 60 + 20, 255};
            EXPECT_NEAR(seen.r, wanted.r, 2) << "tile " << value << " at " << column << "," << row;
            EXPECT_NEAR(seen.g, wanted.g, 2) << "tile " << value << " at " << column << "," << row;
            EXPECT_NEAR(seen.b, wanted.b, 2) << "tile " << value << " at " << column << "," << row;
            ++probed;
        }
    }
    EXPECT_GT(probed, 20);
}

// The large map's pages fill three sheets; the zoomed-out ground binds each once and the sea once.
TEST_F(MapFrames, TheConquestsGroundZoomedOutBindsEachSheetOnce)
{
    m_battle.context.ints["PlayerCountryID"] = 1;
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_CONQUEST, 1));
    ASSERT_TRUE(Show());
    const auto* ground = static_cast<const CLayerBackground*>(m_view->GetLayer(CBattleMapView::BACKGROUND));
    EXPECT_LE(ground->GetTextureCount(), 3);
    m_camera.SetPositionAndZoom(3240, 1984, 0.4f);
    DrawGround();
    EXPECT_LE(m_device.GetFrameTextureChanges(), ground->GetTextureCount() + 1);
}

TEST_F(MapFrames, LoadingThePlainPagesOnADoubleResolutionScreenPutsTheContentScaleBack)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
    const float saved = contentScale;
    contentScale = 2;
    const bool loaded = Show(true);
    const float after = contentScale;
    contentScale = saved;
    EXPECT_TRUE(loaded);
    EXPECT_EQ(after, 2);
}

// At content scale 2 the ground comes from the double-resolution background the map tool painted:
// the same tiles in the same places, from pages twice as fine.
TEST_F(MapFrames, AtContentScaleTwoTheGroundComesFromTheDoubleResolutionBackground)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
    const std::optional<CBackgroundFile> plainFile =
        CBackgroundFile::Load(rkFileUtils::GetInstance()->GetFullPath("map1.bin"), CLayerBackground::TILE);
    const std::optional<CBackgroundFile> fineFile =
        CBackgroundFile::Load(rkFileUtils::GetInstance()->GetFullPath("map1_hd.bin"), CLayerBackground::TILE * 2);
    ASSERT_TRUE(plainFile);
    ASSERT_TRUE(fineFile);
    EXPECT_EQ(fineFile->width, plainFile->width * 2);
    EXPECT_EQ(fineFile->columns, plainFile->columns);
    EXPECT_EQ(fineFile->rows, plainFile->rows);

    ASSERT_TRUE(Show());
    LookAt(Cell(5, 4), 1.6f);
    const std::vector<uint8_t> plain = DrawGround();
    SaveFrame("mapview_ground_plain", plain, kFrameWidth, kFrameHeight);
    m_view.reset();
    const float saved = contentScale;
    contentScale = 2;
    const LogCapture log;
    const bool loaded = Show();
    contentScale = saved;
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(log.Reported("background")) << "every double-resolution page is there";
    LookAt(Cell(5, 4), 1.6f);
    const std::vector<uint8_t> fine = DrawGround();
    SaveFrame("mapview_ground_double_resolution", fine, kFrameWidth, kFrameHeight);
    int unlike = 0, probed = 0;
    for (int y = 0; y < kFrameHeight; y += 8) {
        for (int x = 0; x < kFrameWidth; x += 8, ++probed) {
            const Pixel a = PixelAt(plain, kFrameWidth, x, y);
            const Pixel b = PixelAt(fine, kFrameWidth, x, y);
            unlike += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
        }
    }
    EXPECT_LT(unlike, probed / 25) << "the same ground, only finer";
}

// The test battle with a material bonus waiting in the player's capital.
constexpr const char* kBonusBattle = R"({
  "map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30, "target": 10,
  "countries": [
    {"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "material": 300, "industry": 200,
     "knowledge": 50, "colour": 4278190335, "capital": [3, 2]},
    {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1, "material": 300, "industry": 200,
     "knowledge": 50, "colour": 4294901760, "capital": [9, 6]}
  ],
  "buildings": [
    {"cell": [3, 2], "building": 1, "owner": 1, "facilities": [1, 1, 1, 0, 0, 1], "resourceKind": 11,
     "resourceAmount": 40},
    {"cell": [9, 6], "building": 1, "owner": 2, "facilities": [1, 1, 1, 0, 0, 1]}
  ],
  "armies": [
    {"cell": [3, 2], "kind": 41, "level": 1},
    {"cell": [9, 6], "kind": 41, "level": 1},
    {"cell": [4, 3], "kind": 1, "owner": 1, "level": 1, "movement": 3, "hp": 75, "maxHp": 100},
    {"cell": [6, 3], "kind": 1, "owner": 2, "level": 2, "movement": 3, "hp": 100, "maxHp": 100}
  ],
  "areas": [{"cell": [3, 2], "cityName": 1}, {"cell": [9, 6], "cityName": 2}]
})";

bool Reddish(Pixel p)
{
    return p.r > 200 && p.g < 170 && p.b < 110;
}

bool Greenish(Pixel p)
{
    return p.g > 150 && p.r < 130 && p.b < 130;
}

TEST_F(MapFrames, MarkersFortificationsFireAndBonusesShowWhereTheyStand)
{
    ASSERT_TRUE(m_battle.FromDescription(kBonusBattle));
    ASSERT_TRUE(Show());
    LookAt(Cell(5, 3), 1.6f);
    CUnitArea& quiet = Cell(6, 5);
    CUnitArea& player = Cell(4, 3);
    CUnitArea& enemy = Cell(6, 3);
    const float qx = static_cast<float>(quiet.GetCenterX());
    const float qy = static_cast<float>(quiet.GetCenterY());
    // The player's army may act: a white ring under it.
    player.SetArmyActed(true);
    std::vector<uint8_t> before = Draw("mapview_objects_ready");
    player.SetArmyActed(false);
    std::vector<uint8_t> after = Draw("mapview_objects_acted");
    const auto lighter = [](Pixel now, Pixel was) { return Brightness(now) > Brightness(was) + 60; };
    EXPECT_GT(ChangedPixels(after, before, static_cast<float>(player.GetCenterX()) - 24,
                            static_cast<float>(player.GetCenterY()) - 12, 48, 24, lighter),
              30)
        << "the ready ring";

    struct Step {
        const char* name = nullptr;
        std::function<void()> change;
        // Where it shows, from the quiet cell's centre, and what it looks like.
        float left = 0, top = 0, width = 0, height = 0;
        bool (*looks)(Pixel) = nullptr;
        int atLeast = 0;
    };
    const Step steps[] = {
        {"objective", [&] { quiet.SetMarker(CUnitArea::MARKER_OBJECTIVE); }, -24, -14, 48, 28, Greenish, 40},
        {"fortification", [&] { quiet.SetFortification(1); }, 6, 12, 20, 20,
         [](Pixel p) { return p.r > 120 && p.r < 190 && p.b < 90 && p.r > p.b + 50; }, 10},
        {"fire", [&] { ASSERT_TRUE(quiet.Ignite(1)); }, -14, -40, 28, 44, Reddish, 40},
    };
    before = after;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        after = Draw((std::string("mapview_objects_") + step.name).c_str());
        EXPECT_GT(ChangedPixels(before, after, qx + step.left, qy + step.top, step.width, step.height,
                                [&](Pixel now, Pixel was) { return step.looks(now) && !step.looks(was); }),
                  step.atLeast);
        before = after;
    }

    // A key army of the enemy's side wears a red marker; a burning army its flames.
    const auto redAround = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        return ChangedPixels(a, b, static_cast<float>(enemy.GetCenterX()) - 24,
                             static_cast<float>(enemy.GetCenterY()) - 40, 48, 56,
                             [](Pixel now, Pixel was) { return Reddish(now) && !Reddish(was); });
    };
    enemy.GetArmy()->SetRoleCode(1);
    after = Draw("mapview_objects_key_army");
    EXPECT_GT(redAround(before, after), 30);
    before = after;
    enemy.GetArmy()->SetBurning(1, 1, 2);
    after = Draw("mapview_objects_burning");
    EXPECT_GT(redAround(before, after), 10);

    // The bonus waiting in the capital: its board beside the city's board, gone once taken.
    CUnitArea& capital = Cell(3, 2);
    before = Draw("mapview_objects_bonus");
    int kind = 0, amount = 0;
    ASSERT_TRUE(capital.GetBuilding()->TakeResourceBonus(kind, amount));
    after = Draw("mapview_objects_bonus_taken");
    float bx = static_cast<float>(capital.GetCenterX());
    float by = static_cast<float>(capital.GetCenterY());
    m_camera.ProjectToScreen(bx, by);
    int changed = 0;
    for (int dy = -40; dy <= 10; ++dy) {
        for (int dx = -20; dx <= 30; ++dx) {
            const Pixel a = PixelAt(before, kFrameWidth, static_cast<int>(bx) + dx, static_cast<int>(by) + dy);
            const Pixel b = PixelAt(after, kFrameWidth, static_cast<int>(bx) + dx, static_cast<int>(by) + dy);
            changed += Brightness(a) != Brightness(b) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 60) << "the material board over the city board";
}

// An army's ring blinks while it may act and its country is played here; a computer country's
// ring stays steady, on its own turn too.
TEST_F(MapFrames, OnlyTheArmiesOfTheCountryPlayedHereBlink)
{
    ASSERT_TRUE(m_battle.FromDescription(kBonusBattle));
    ASSERT_TRUE(Show());
    LookAt(Cell(5, 3), 1.6f);
    CUnitArea& player = Cell(4, 3);
    CUnitArea& enemy = Cell(6, 3);
    player.SetArmyActed(true);
    enemy.SetArmyActed(true);
    ASSERT_TRUE(player.HasArmyReadyToAct());
    ASSERT_TRUE(enemy.HasArmyReadyToAct());
    CEntityCountry& countries = m_battle.battle.GetWorld().countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        if (countries.GetCountry(i) == enemy.GetOwner())
            countries.SetCurrentIndex(i);
    }
    ASSERT_EQ(m_battle.battle.GetWorld().map.GetCurrentCountry(), enemy.GetOwner());
    const CAreaObjectsView objects(*m_view);
    EXPECT_TRUE(objects.CanActNow(player));
    EXPECT_FALSE(objects.CanActNow(enemy));

    // A blinking ring changes from frame to frame as the pulse swings; a steady one does not.
    const std::vector<uint8_t> first = Draw("mapview_blink_first");
    m_resources.Advance(0.3f);
    const std::vector<uint8_t> second = Draw("mapview_blink_second");
    // At zoom 1.6 the ring stands about 40 points over the ground point and 20 to its right.
    const auto ringChanges = [&](const CUnitArea& area) {
        return ChangedAbove(first, second, area, 4, -58, 32, 34,
                            [](Pixel now, Pixel was) { return std::abs(Brightness(now) - Brightness(was)) > 24; });
    };
    EXPECT_GT(ringChanges(player), 20);
    EXPECT_EQ(ringChanges(enemy), 0);
}

TEST_F(MapFrames, ArmiesRiseWalkAndFadeOut)
{
    ASSERT_TRUE(m_battle.FromDescription(kBonusBattle));
    ASSERT_TRUE(Show());
    LookAt(Cell(5, 3), 1.6f);
    CUnitArea& home = Cell(4, 3);
    CUnitArea& next = *home.GetNeighbour(3);
    ASSERT_FALSE(next.GetArmy());
    // Lifted board and icon pixels: light parchment.
    const auto boardPixels = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float x, float y) {
        return ChangedPixels(a, b, x - 16, y - 40, 32, 40, [](Pixel now, Pixel was) {
            return now.r > 200 && now.g > 190 && now.b > 160 && Brightness(now) > Brightness(was) + 80;
        });
    };
    const std::vector<uint8_t> still = Draw("mapview_armies_still");

    // Halfway through a step the army stands between the two cells.
    ASSERT_TRUE(home.MoveArmy(next.GetID(), false));
    Play(0.1f);
    ASSERT_NE(next.GetIncomingArmy(), nullptr);
    const std::vector<uint8_t> walking = Draw("mapview_armies_walking");
    const float midX = (home.GetCenterX() + next.GetCenterX()) / 2.0f;
    const float midY = (home.GetCenterY() + next.GetCenterY()) / 2.0f;
    EXPECT_GT(boardPixels(still, walking, midX, midY), 40);
    Play(0.3f);
    ASSERT_EQ(next.GetIncomingArmy(), nullptr);
    const std::vector<uint8_t> arrived = Draw("mapview_armies_arrived");

    // A drafted army comes down into the player's capital.
    CUnitArea& draft = Cell(3, 2);
    ASSERT_NE(draft.DraftArmy(next.GetArmy()->GetSetting()->id, 1, false), nullptr);
    Play(0.1f);
    ASSERT_NE(draft.GetDraftedArmy(), nullptr);
    const std::vector<uint8_t> rising = Draw("mapview_armies_drafted");
    const float dx = static_cast<float>(draft.GetCenterX());
    const float dy = static_cast<float>(draft.GetCenterY());
    EXPECT_GT(boardPixels(arrived, rising, dx, dy - 30), 40) << "above its cell";
    Play(0.3f);
    ASSERT_NE(draft.GetArmy(), nullptr);

    // A destroyed army fades out over a second.
    CUnitArea& enemy = Cell(6, 3);
    const float ex = static_cast<float>(enemy.GetCenterX());
    const float ey = static_cast<float>(enemy.GetCenterY());
    const std::vector<uint8_t> alive = Draw("mapview_armies_alive");
    ASSERT_TRUE(enemy.DamageArmy(100000, nullptr));
    Play(0.5f);
    ASSERT_NE(enemy.GetDyingArmy(), nullptr);
    const std::vector<uint8_t> fading = Draw("mapview_armies_dying");
    Play(0.6f);
    ASSERT_EQ(enemy.GetDyingArmy(), nullptr);
    const std::vector<uint8_t> gone = Draw("mapview_armies_gone");
    const int full = boardPixels(gone, alive, ex, ey);
    const int half = boardPixels(gone, fading, ex, ey);
    EXPECT_GT(full, 40);
    EXPECT_LT(half, full) << "fainter as it falls";
}

// A destroyed army's ring goes with it within a sixth of a second; the army itself fades on.
TEST_F(MapFrames, ADestroyedArmysRingGoesAtOnceAndItsBodyFadesOn)
{
    ASSERT_TRUE(m_battle.FromDescription(kBonusBattle));
    ASSERT_TRUE(Show());
    LookAt(Cell(5, 3), 1.6f);
    CUnitArea& enemy = Cell(6, 3);
    ASSERT_TRUE(enemy.DamageArmy(100000, nullptr));
    Play(0.1f);
    const std::vector<uint8_t> fallen = Draw("mapview_dying_marked");
    Play(0.1f);
    ASSERT_NE(enemy.GetDyingArmy(), nullptr);
    const std::vector<uint8_t> falling = Draw("mapview_dying_unmarked");
    Play(1.0f);
    ASSERT_EQ(enemy.GetDyingArmy(), nullptr);
    const std::vector<uint8_t> gone = Draw("mapview_dying_gone");
    const auto differs = [](Pixel now, Pixel was) { return std::abs(Brightness(now) - Brightness(was)) > 30; };
    // At zoom 1.6, right of the army's board, where only its ring stands; and the board.
    const auto ring = [&](const std::vector<uint8_t>& frame) {
        return ChangedAbove(gone, frame, enemy, 22, -55, 12, 19, differs);
    };
    EXPECT_GT(ring(fallen), 20) << "the ring as it falls";
    EXPECT_EQ(ring(falling), 0) << "no ring after a sixth of a second";
    EXPECT_GT(ChangedAbove(gone, falling, enemy, -16, -40, 32, 30, differs), 20) << "its body still fades";
}

TEST_F(MapFrames, TheMoveRangeGrowsOutwardFromTheSelectedArmy)
{
    ASSERT_TRUE(m_battle.FromDescription(kBonusBattle));
    ASSERT_TRUE(Show());
    LookAt(Cell(4, 3), 1.6f);
    CEntityMap& map = m_battle.battle.GetWorld().map;
    CUnitArea& home = Cell(4, 3);
    const std::vector<uint8_t> unselected = Draw("mapview_range_none");
    map.SelectArea(&home);
    ASSERT_EQ(map.GetRevealState(), 1);
    // Find a cell one step away and one three steps away.
    const CUnitArea* near = nullptr;
    const CUnitArea* far = nullptr;
    for (const int id : map.GetMoveList()) {
        const PathNode* node = map.GetPathFinder().GetNode(id);
        if (node && node->depth == 1 && !near)
            near = map.GetArea(id);
        if (node && node->depth == 3 && !far)
            far = map.GetArea(id);
    }
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    const auto disc = [&](const std::vector<uint8_t>& frame, const CUnitArea& area) {
        return ChangedPixels(unselected, frame, static_cast<float>(area.GetCenterX()) - 16,
                             static_cast<float>(area.GetCenterY()) - 8, 32, 16,
                             [](Pixel now, Pixel was) { return now.b > was.b + 20; });
    };
    // A cell shows from its step's time on: after 0.1 s the first step is in, the third is due at
    // 0.125 s.
    Play(0.1f);
    const std::vector<uint8_t> growing = Draw("mapview_range_growing");
    EXPECT_GT(disc(growing, *near), 20) << "the first step is in";
    EXPECT_EQ(disc(growing, *far), 0) << "the third is not yet";
    Play(0.5f);
    ASSERT_EQ(map.GetRevealState(), 2);
    const std::vector<uint8_t> shown = Draw("mapview_range_shown");
    EXPECT_GT(disc(shown, *near), 20);
    EXPECT_GT(disc(shown, *far), 20);
}

TEST_F(MapFrames, AnimationsOfTheGroundLayerPlayOnTheMap)
{
    ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(m_resources.Load());
    CEntityAnimation animations(m_battle.context.GetSettings());
    m_view->SetAnimations(&animations);
    const CUnitArea& quiet = Cell(6, 4);
    LookAt(quiet, 1.0f);
    const float x = static_cast<float>(quiet.GetCenterX());
    const float y = static_cast<float>(quiet.GetCenterY());
    const std::vector<uint8_t> calm = Draw("mapview_animation_none");
    ASSERT_NE(animations.PlayAnimation("Explosion", x, y, 1, 0), nullptr);
    animations.Update(nullptr, 0.2f);
    const std::vector<uint8_t> blast = Draw("mapview_animation_explosion");
    EXPECT_GT(ChangedPixels(calm, blast, x - 20, y - 30, 40, 40,
                            [](Pixel now, Pixel was) { return Reddish(now) && !Reddish(was); }),
              40);
    animations.Update(nullptr, 1.0f);
    EXPECT_EQ(animations.GetInstanceCount(), 0);
}

// The fight numbers of the kernel's motion system, drawn after the map in its tilted view.
struct NumbersOnMap : IFightNumbers {
    NumbersOnMap() { numbers.Init(); }
    void AddFightNumber(const char* text, uint32_t colour, float x, float y, float delay) override
    {
        numbers.Add(text, colour, x, y, delay);
    }
    CFightNumbers numbers;
};

// Two armies face each other across a cell's side: the player's in red coats, the computer's in
// blue ones.
constexpr const char* kFigureBattle = R"({
  "map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [
    {"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "material": 300, "colour": 4278190335},
    {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1, "material": 300, "colour": 4294901760}
  ],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
  "armies": [
    {"cell": [4, 3], "kind": 1, "owner": 1, "level": 1, "movement": 3, "hp": 3000, "maxHp": 3000},
    {"cell": [5, 3], "kind": 1, "owner": 2, "level": 1, "hp": 3000, "maxHp": 3000}
  ]
})";

bool Bluish(Pixel p)
{
    return p.b > 180 && p.r < 90 && p.g < 90;
}

TEST_F(MapFrames, SoldierFiguresStandWalkAndStrikeInTheirCountrysColours)
{
    ASSERT_TRUE(m_battle.FromDescription(kFigureBattle));
    ASSERT_TRUE(Show());
    CUnitArea& home = Cell(4, 3);
    CUnitArea& enemy = Cell(5, 3);
    LookAt(enemy, 1.6f);
    const std::vector<uint8_t> icons = Draw("mapview_figures_icons");
    CEntityAnimation animations(m_battle.context.GetSettings());
    ASSERT_TRUE(rkFontManager::GetInstance().Initialize(GetResourceFullPath("font_resource.xml"), "en", true, false));
    NumbersOnMap numbers;
    CBattlePresentation presentation(*m_view, m_battle.battle, animations, &numbers, 7);
    CEntityFight& fight = m_battle.battle.GetWorld().fight;
    const auto play = [&](float seconds) {
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 60)); ++frame) {
            m_battle.battle.GetWorld().map.Update(1.0f / 60);
            presentation.Update(1.0f / 60);
            animations.Update(nullptr, 1.0f / 60);
            m_resources.Advance(1.0f / 60);
            fight.UpdateFight(1.0f / 60);
            numbers.numbers.Update(1.0f / 60);
        }
    };
    const auto coats = [&](const std::vector<uint8_t>& frame, const CUnitArea& area, bool (*colour)(Pixel)) {
        const float x = static_cast<float>(area.GetCenterX());
        const float y = static_cast<float>(area.GetCenterY());
        return ChangedPixels(icons, frame, x - 36, y - 40, 72, 56,
                             [colour](Pixel now, Pixel was) { return colour(now) && !colour(was); });
    };

    // Standing: a formation of soldiers in each country's coat instead of the icon.
    play(0.1f);
    ASSERT_NE(presentation.GetFigures().Find(*home.GetArmy()), nullptr);
    const CUnitArray& formation = presentation.GetFigures().Find(*home.GetArmy())->GetFormation();
    EXPECT_GE(formation.GetFigureCount(), 2) << "a full army stands as a formation";
    const std::vector<uint8_t> standing = Draw("mapview_figures_standing");
    EXPECT_GT(coats(standing, home, Reddish), 30) << "red coats on the player's cell";
    EXPECT_GT(coats(standing, enemy, Bluish), 30) << "blue coats on the computer's cell";
    // The soldiers' unit icon, its light board, stands on their ring.
    const auto board = [](Pixel now, Pixel) { return now.r > 200 && now.g > 190 && now.b > 160; };
    EXPECT_GT(ChangedAbove(icons, standing, home, 10, -92, 24, 26, board), 60) << "the unit icon";

    // Mid-attack: the attacker's blow has landed and the strike flashes on the struck cell.
    fight.NormalAttack(home.GetID(), enemy.GetID());
    ASSERT_FALSE(fight.PlayFight(false)) << "the fight plays on the map";
    const int hp = enemy.GetArmy()->GetHP();
    CArmyFigures& attacker = *presentation.GetFigures().Find(*home.GetArmy());
    for (int frame = 0; frame < 120 && !attacker.IsAttackHitReached(); ++frame)
        play(1.0f / 60);
    play(0.1f);
    ASSERT_TRUE(fight.IsPlaying());
    EXPECT_EQ(enemy.GetArmy()->GetHP(), hp) << "nothing applied mid-attack";
    // The two armies' boards lie flat while they fight; the others' stand.
    EXPECT_TRUE(m_view->IsFighting(home));
    EXPECT_TRUE(m_view->IsFighting(enemy));
    EXPECT_FALSE(m_view->IsFighting(*home.GetNeighbour(3)));
    m_overlay = [&] { numbers.numbers.Render(&m_camera); };
    const std::vector<uint8_t> attack = Draw("mapview_figures_attack");
    const float ex = static_cast<float>(enemy.GetCenterX());
    const float ey = static_cast<float>(enemy.GetCenterY());
    EXPECT_GT(ChangedPixels(standing, attack, ex - 30, ey - 50, 60, 60,
                            [](Pixel now, Pixel was) {
                                return now.r > 220 && now.g > 180 && Brightness(now) > Brightness(was) + 90;
                            }),
              10)
        << "the strike's flash over the struck cell";
    ASSERT_FALSE(numbers.numbers.GetActive().empty()) << "the damage number rises";
    EXPECT_GT(ChangedPixels(standing, attack, ex - 40, ey - 50, 80, 70,
                            [](Pixel now, Pixel) { return now.r > 230 && now.g > 230 && now.b > 230; }),
              10)
        << "the white damage number over the struck cell";
    play(3);
    EXPECT_FALSE(fight.IsPlaying());
    EXPECT_FALSE(m_view->IsFighting(home));
    EXPECT_LT(enemy.GetArmy()->GetHP(), hp) << "applied once played";

    // Mid-walk: the soldiers march between the two cells.
    home.GetArmy()->SetActed(false);
    home.GetArmy()->SetMovement(3);
    CUnitArea& next = *home.GetNeighbour(3);
    ASSERT_FALSE(next.GetArmy());
    ASSERT_TRUE(home.MoveArmy(next.GetID(), false));
    play(0.1f);
    ASSERT_NE(next.GetIncomingArmy(), nullptr);
    const std::vector<uint8_t> walking = Draw("mapview_figures_walking");
    const CUnitArmy& walker = *next.GetIncomingArmy();
    EXPECT_EQ(static_cast<const CUnitSoldier*>(presentation.GetFigures().Find(walker)->GetFormation().FirstSoldier())
                  ->GetAction(),
              IFormationFigure::MOVE);
    const float midX = (home.GetCenterX() + next.GetCenterX()) / 2.0f;
    const float midY = (home.GetCenterY() + next.GetCenterY()) / 2.0f;
    EXPECT_GT(ChangedPixels(standing, walking, midX - 30, midY - 40, 60, 50,
                            [](Pixel now, Pixel was) { return Reddish(now) && !Reddish(was); }),
              30)
        << "red coats between the cells";
}

// The attacker stands one row above the army it strikes, which strikes back: the blow's number
// rises from the lower cell towards the upper one, where the strike back's appears. On screen the
// two never overlap.
TEST_F(MapFrames, AStrikeBacksNumberShowsClearOfTheBlowsNumber)
{
    std::string battle = kFigureBattle;
    battle.replace(battle.find("\"cell\": [5, 3], \"kind\": 1, \"owner\": 2"), 14, "\"cell\": [4, 4]");
    ASSERT_TRUE(m_battle.FromDescription(battle));
    ASSERT_TRUE(Show());
    CUnitArea& home = Cell(4, 3);
    CUnitArea& enemy = Cell(4, 4);
    ASSERT_NE(enemy.GetArmy(), nullptr);
    LookAt(enemy, 1.6f);
    CEntityAnimation animations(m_battle.context.GetSettings());
    ASSERT_TRUE(rkFontManager::GetInstance().Initialize(GetResourceFullPath("font_resource.xml"), "en", true, false));
    NumbersOnMap numbers;
    CBattlePresentation presentation(*m_view, m_battle.battle, animations, &numbers, 7);
    CEntityFight& fight = m_battle.battle.GetWorld().fight;
    m_overlay = [&] { numbers.numbers.Render(&m_camera); };
    fight.NormalAttack(home.GetID(), enemy.GetID());
    ASSERT_FALSE(fight.PlayFight(false));
    // The span of a number on screen, from the top of its text to its foot.
    const auto span = [&](const CFightNumbers::Number& number) {
        float x = 0;
        float top = 0;
        float foot = 0;
        m_camera.ProjectRotated(number.x, number.rise, number.depth, x, top);
        m_camera.ProjectRotated(number.x, number.rise + 20, number.depth, x, foot);
        return std::pair<float, float>{std::min(top, foot), std::max(top, foot)};
    };
    bool bothShown = false;
    for (int frame = 0; frame < 240; ++frame) {
        m_battle.battle.GetWorld().map.Update(1.0f / 60);
        presentation.Update(1.0f / 60);
        animations.Update(nullptr, 1.0f / 60);
        m_resources.Advance(1.0f / 60);
        fight.UpdateFight(1.0f / 60);
        numbers.numbers.Update(1.0f / 60, &m_camera);
        const std::vector<CFightNumbers::Number*>& shown = numbers.numbers.GetActive();
        if (shown.size() < 2 || shown[0]->delay > 0 || shown[1]->delay > 0)
            continue;
        if (!bothShown)
            Draw("mapview_fight_numbers");
        bothShown = true;
        const auto [firstTop, firstFoot] = span(*shown[0]);
        const auto [secondTop, secondFoot] = span(*shown[1]);
        ASSERT_TRUE(firstFoot <= secondTop || secondFoot <= firstTop) << "frame " << frame << ": the numbers overlap";
    }
    EXPECT_TRUE(bothShown) << "the blow and the strike back both show a number";
}

TEST_F(MapFrames, RainFallsAroundTheViewWhereverItGoesAndTheFlashLightsTheScreen)
{
    ASSERT_TRUE(m_battle.FromDescription(kFigureBattle));
    ASSERT_TRUE(Show());
    // The flash's picture is the interface's.
    ASSERT_TRUE(CImageResource::Instance().Load(false, true, "en"));
    CUnitArea& here = Cell(5, 3);
    LookAt(here, 1.0f);
    const std::vector<uint8_t> dry = Draw("mapview_weather_dry");
    CEntityAnimation animations(m_battle.context.GetSettings());
    CBattlePresentation presentation(*m_view, m_battle.battle, animations, nullptr);
    CEntityWeather& weather = m_battle.battle.GetWorld().weather;
    weather.SetWeather(CEntityWeather::THUNDERSTORM, 0);
    for (int frame = 0; frame < 90; ++frame)
        presentation.Update(1.0f / 60);
    ASSERT_NE(presentation.GetWeatherView().GetEffect(), nullptr);
    const std::vector<uint8_t> rain = Draw("mapview_weather_rain");
    // Light blue streaks over the green land around the view's centre.
    const auto streaks = [&](const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, float x, float y) {
        return ChangedPixels(before, after, x - 200, y - 120, 400, 240, [](Pixel now, Pixel was) {
            return now.b > was.b + 40 && now.r > was.r + 20;
        });
    };
    const float x = static_cast<float>(here.GetCenterX());
    const float y = static_cast<float>(here.GetCenterY());
    EXPECT_GT(streaks(dry, rain, x, y), 40);

    // The view moves away: the rain goes with it.
    CUnitArea& there = Cell(12, 7);
    LookAt(there, 1.0f);
    const std::vector<uint8_t> dryThere = Draw("mapview_weather_dry_there");
    for (int frame = 0; frame < 90; ++frame)
        presentation.Update(1.0f / 60);
    const std::vector<uint8_t> rainThere = Draw("mapview_weather_rain_there");
    (void)dryThere;
    EXPECT_GT(streaks(dryThere, rainThere, static_cast<float>(there.GetCenterX()), static_cast<float>(there.GetCenterY())),
              40);

    // A lightning flash lights the whole screen with the interface's picture, brighter at the
    // edges than in the middle.
    for (int tries = 0; tries < 20 && !weather.IsFlashOn(); ++tries)
        weather.Thunder();
    ASSERT_TRUE(weather.IsFlashOn());
    weather.Update(nullptr, 0.02f);
    const std::vector<uint8_t> flash = Draw("mapview_weather_flash");
    const Pixel corner = PixelAt(flash, kFrameWidth, 5, 5);
    const Pixel darkCorner = PixelAt(rainThere, kFrameWidth, 5, 5);
    EXPECT_GT(Brightness(corner), Brightness(darkCorner) + 30) << "even the black around the board";
    const auto lift = [&](int x, int y) {
        return Brightness(PixelAt(flash, kFrameWidth, x, y)) - Brightness(PixelAt(rainThere, kFrameWidth, x, y));
    };
    EXPECT_GT(lift(kFrameWidth / 2, 3), lift(kFrameWidth / 2, kFrameHeight / 2)) << "the edge's glow";
}

TEST_F(MapFrames, ThePresentationPlaysFightsAndCardsOnlyWhileItIsInstalled)
{
    ASSERT_TRUE(m_battle.FromDescription(kFigureBattle));
    ASSERT_TRUE(Show());
    CEntityAnimation animations(m_battle.context.GetSettings());
    CEntityFight& fight = m_battle.battle.GetWorld().fight;
    const int home = Cell(4, 3).GetID();
    const int enemy = Cell(5, 3).GetID();
    {
        CBattlePresentation presentation(*m_view, m_battle.battle, animations, nullptr);
        EXPECT_EQ(m_view->GetArmyFigures(), &presentation.GetFigures());
        fight.NormalAttack(home, enemy);
        EXPECT_FALSE(fight.PlayFight(false)) << "played on the map";
        while (!fight.UpdateFight(1.0f / 60)) {
            presentation.Update(1.0f / 60);
        }
        EXPECT_GT(animations.GetInstanceCount(), 0) << "the strikes played";
        const int strikes = animations.GetInstanceCount();
        ASSERT_NE(m_battle.battle.GetWorld().tacticalCards.GetView(), nullptr);
        m_battle.battle.GetWorld().tacticalCards.GetView()->PlayAnimation("Explode", 100, 100);
        EXPECT_EQ(animations.GetInstanceCount(), strikes + 1) << "the card's blast";
    }
    EXPECT_EQ(m_view->GetArmyFigures(), nullptr);
    EXPECT_EQ(m_battle.battle.GetWorld().tacticalCards.GetView(), nullptr);
    fight.NormalAttack(home, enemy);
    EXPECT_TRUE(fight.PlayFight(false)) << "applied at once once the presentation is gone";
}

bool Goldish(Pixel p)
{
    return p.r > 200 && p.g > 150 && p.g < 215 && p.b < 110;
}

// The bright yellow of the stars of confusion.
bool Starry(Pixel p)
{
    return p.r > 230 && p.g > 195 && p.b < 150;
}

// Selecting an army with an enemy beside it marks the enemy's cell for an attack: the mark is the
// shared battle pictures' own animation, drawn by the layer above the armies.
TEST_F(MapFrames, SelectingAnArmyWithAnEnemyInReachMarksTheEnemyForAnAttack)
{
    ASSERT_TRUE(m_battle.FromDescription(kFigureBattle));
    ASSERT_TRUE(Show());
    CEntityMap& map = m_battle.battle.GetWorld().map;
    CUnitArea& home = Cell(4, 3);
    CUnitArea& enemy = Cell(5, 3);
    CUnitArea& quiet = Cell(6, 5);
    LookAt(enemy, 1.6f);
    map.SelectArea(&home);
    ASSERT_EQ(map.GetAttackList(), std::vector<int>{enemy.GetID()});
    Draw("mapview_attack_mark");
    const std::vector<uint8_t> upper = DrawLayer(CBattleMapView::SELECT_UPPER);
    SaveFrame("mapview_attack_mark_layer", upper, kFrameWidth, kFrameHeight);
    const std::vector<uint8_t> black(upper.size(), 0);
    const auto marked = [&](const CUnitArea& area) {
        return ChangedPixels(black, upper, static_cast<float>(area.GetCenterX()) - 30,
                             static_cast<float>(area.GetCenterY()) - 20, 60, 40,
                             [](Pixel now, Pixel) { return Brightness(now) > 90; });
    };
    EXPECT_GT(marked(enemy), 10) << "the attack mark on the enemy";
    EXPECT_EQ(marked(quiet), 0) << "no mark where no enemy stands";
}

TEST_F(MapFrames, ThePointerStandsOverItsAreaAndAurasPlayOverArmies)
{
    ASSERT_TRUE(m_battle.FromDescription(kFigureBattle));
    ASSERT_TRUE(Show());
    CUnitArea& home = Cell(4, 3);
    CUnitArea& enemy = Cell(5, 3);
    CUnitArea& quiet = Cell(6, 5);
    LookAt(enemy, 1.6f);
    CEntityAnimation animations(m_battle.context.GetSettings());
    CBattlePresentation presentation(*m_view, m_battle.battle, animations, nullptr, 7);
    presentation.Update(1.0f / 60);
    const std::vector<uint8_t> plain = Draw("mapview_auras_none");
    const auto around = [&](const std::vector<uint8_t>& frame, const CUnitArea& area, float top, float height,
                            bool (*colour)(Pixel)) {
        const float x = static_cast<float>(area.GetCenterX());
        const float y = static_cast<float>(area.GetCenterY());
        return ChangedPixels(plain, frame, x - 30, y + top, 60, height,
                             [colour](Pixel now, Pixel was) { return colour(now) && !colour(was); });
    };

    // The tutorial points at a quiet cell: a gold arrow stands over it.
    m_battle.battle.GetWorld().map.SetPointerArea(quiet.GetID());
    const std::vector<uint8_t> pointed = Draw("mapview_pointer");
    EXPECT_GT(around(pointed, quiet, -90, 90, Goldish), 40) << "the pointer over the cell";
    EXPECT_EQ(around(pointed, home, -90, 90, Goldish), 0) << "nowhere else";
    m_battle.battle.GetWorld().map.SetPointerArea(-1);

    // A confused enemy: stars over its head; a poisoned army of the player's: a green ring at its
    // feet and bubbles; each once its activation has played.
    enemy.GetArmy()->SetChaosRounds(2);
    home.GetArmy()->SetDamageOverTime(2, 10, 1);
    for (int frame = 0; frame < 60; ++frame)
        presentation.Update(1.0f / 60);
    ASSERT_NE(presentation.GetAuras().FindBuff(*enemy.GetArmy()), nullptr);
    const std::vector<uint8_t> auras = Draw("mapview_auras");
    EXPECT_GT(around(auras, enemy, -60, 60, Starry), 10) << "the stars of confusion";
    EXPECT_GT(around(auras, home, -30, 40, Greenish), 10) << "the poison's ring and bubbles";
    EXPECT_EQ(around(auras, quiet, -90, 90, Goldish), 0) << "the pointer has gone";
}

} // namespace
