#pragma once

#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "tests/framework/battle/SampleBattle.h"

#include <benchmark/benchmark.h>

#include <memory>

// A battle's map drawn offscreen for the benchmarks: the OpenGL ES 2 context at the largest
// window measured, a battle set up as the tests set battles up, the shared battle pictures, the
// camera and the map view.
struct OffscreenMap {
    static constexpr int kLargestWidth = 3840;
    static constexpr int kLargestHeight = 2160;

    std::unique_ptr<rkGL2OffscreenContext> context = rkGL2OffscreenContext::Create(kLargestWidth, kLargestHeight);
    SampleBattle battle;
    CEntityCamera camera;
    CCommonRes resources;
    std::unique_ptr<CBattleMapView> view;

    // The battle `load` sets up, its pictures and its map view; false, with no view, when any of
    // them is missing.
    template <typename Load> [[nodiscard]] bool Open(Load&& load)
    {
        if (!context)
            return false;
        rkGL2Graphics::GetInstance().Init(kLargestWidth, kLargestHeight, 0, kLargestWidth, kLargestHeight, false, true);
        rkGL2Graphics::GetInstance().LoadStockShaders();
        if (!load(battle) || !resources.Load() || !resources.LoadBattleRes(false))
            return false;
        view = std::make_unique<CBattleMapView>(battle.battle.GetWorld().map, camera, resources, nullptr);
        view->SetPlayerCountry(battle.battle.GetWorld().countries.GetPlayerCountry());
        return true;
    }

    // The window of the benchmark's first two arguments, the camera over (x, y) at the zoom in
    // percent of its third, and the layers made for it.
    [[nodiscard]] bool Prepare(const benchmark::State& state, float x, float y)
    {
        const int width = static_cast<int>(state.range(0));
        const int height = static_cast<int>(state.range(1));
        rkGL2Graphics::GetInstance().Init(width, height, 0, width, height, false, true);
        camera.SetDesignSize(static_cast<float>(width), static_cast<float>(height));
        view->SetUpCamera(true, 1);
        CBattleMapView::Options options;
        options.terrain = &battle.context.GetSettings();
        if (!view->Create(options))
            return false;
        camera.SetPositionAndZoom(x, y, static_cast<float>(state.range(2)) / 100);
        return true;
    }
};
