// The weather over the map: which effect falls for which weather, none while the map is zoomed
// out below half size, and the flash only while the weather flashes and the map is near.
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityWeather.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/WeatherView.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared setup for the weather tests: the battle supplies the context and the world's own weather,
// and the camera's zoom decides whether a view shows that weather. The tests move the camera or
// change the weather, update the view, then read what it shows.
class WeatherViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-made battle.
        ASSERT_TRUE(m_battle.New(CEntityBattle::MODE_TEST, 0));
        m_device.Init(1024, 576, 0, 1024, 576, false, true);
        ASSERT_TRUE(m_resources.Load());
        m_camera.SetDesignSize(1024, 576);
        m_camera.SetBounds(0, 0, 4000, 4000, 0);
        m_camera.SetZoomRange(0.2f, 2.0f);
    }

    // Hands out a reference to the world's weather, so a change made through it reaches a view
    // built on the same object.
    CEntityWeather& Weather() { return m_battle.battle.GetWorld().weather; }

    SampleBattle m_battle;
    RecordingGraphics m_device;
    CCommonRes m_resources;
    CEntityCamera m_camera;
};

TEST_F(WeatherViewTest, TheWeathersEffectFallsOnlyWhileTheMapIsNear)
{
    struct Case {
        int kind = 0;
        float zoom = 0;
        const char* effect = nullptr;
    };
    // The third and fifth rows fix the limit: at exactly 0.5 the rain still falls, at 0.49 it is
    // gone.
    const Case cases[] = {
        {CEntityWeather::CLEAR, 1, nullptr},
        {CEntityWeather::RAIN, 1, CEntityWeather::RAIN_EFFECT},
        {CEntityWeather::THUNDERSTORM, 0.5f, CEntityWeather::RAIN_EFFECT},
        {CEntityWeather::SNOW, 1.5f, CEntityWeather::SNOW_EFFECT},
        {CEntityWeather::RAIN, 0.49f, nullptr},
        {CEntityWeather::SNOW, 0.4f, nullptr},
    };
    for (const Case& c : cases) {
        // A new weather and view for each row keep an earlier row's effect from leaking in; the
        // camera is shared, so it is set again each time.
        CEntityWeather weather(m_battle.context);
        weather.SetWeather(c.kind, 0);
        m_camera.SetPositionAndZoom(400, 300, c.zoom);
        CWeatherView view(weather, m_camera);
        view.Update(1.0f / 60);
        // A std::string must not be built from a null pointer, so no effect is compared as "none".
        const std::string expected = c.effect ? c.effect : "none";
        const std::string shown = view.GetEffectName() ? view.GetEffectName() : "none";
        EXPECT_EQ(shown, expected) << "kind " << c.kind << " at zoom " << c.zoom;
    }
}

TEST_F(WeatherViewTest, ZoomingOutDropsTheRainAndZoomingInBringsItBack)
{
    Weather().SetWeather(CEntityWeather::RAIN, 0);
    CWeatherView view(Weather(), m_camera);
    m_camera.SetPositionAndZoom(400, 300, 1);
    view.Update(0.5f);
    const rkEffect* first = view.GetEffect();
    ASSERT_NE(first, nullptr);
    view.Update(0.5f);
    // Comparing pointers shows that the second update kept the running effect instead of starting
    // another.
    EXPECT_EQ(view.GetEffect(), first) << "the same rain goes on";

    m_camera.SetPositionAndZoom(400, 300, 0.4f);
    view.Update(0.1f);
    EXPECT_EQ(view.GetEffect(), nullptr);

    m_camera.SetPositionAndZoom(400, 300, 0.8f);
    view.Update(0.1f);
    EXPECT_NE(view.GetEffect(), nullptr);

    // The camera stays at 0.8 from here on, so the next two changes come from the weather alone.
    Weather().SetWeather(CEntityWeather::SNOW, 0);
    view.Update(0.1f);
    EXPECT_STREQ(view.GetEffectName(), CEntityWeather::SNOW_EFFECT) << "a new weather, a new effect";
    Weather().SetWeather(CEntityWeather::CLEAR, 0);
    view.Update(0.1f);
    EXPECT_EQ(view.GetEffect(), nullptr);
}

TEST_F(WeatherViewTest, TheFlashShowsWhileTheWeatherFlashesAndTheMapIsNear)
{
    Weather().SetWeather(CEntityWeather::THUNDERSTORM, 0);
    CWeatherView view(Weather(), m_camera);
    m_camera.SetPositionAndZoom(400, 300, 1);
    EXPECT_EQ(view.GetFlashAlpha(), 0);
    // Nine thunders in ten flash.
    for (int tries = 0; tries < 20 && !Weather().IsFlashOn(); ++tries)
        Weather().Thunder();
    ASSERT_TRUE(Weather().IsFlashOn());
    Weather().Update(nullptr, 0.05f);
    EXPECT_GT(view.GetFlashAlpha(), 0);
    EXPECT_EQ(view.GetFlashAlpha(), Weather().GetFlashPictureAlpha());

    m_camera.SetPositionAndZoom(400, 300, 0.4f);
    // No update lies between the camera's move and this reading, so the alpha itself depends on
    // the current zoom.
    EXPECT_EQ(view.GetFlashAlpha(), 0) << "no flash over a map zoomed out";
    // The flash the map did not show is over: zoomed back in, it does not light up again.
    view.Update(0.01f);
    // Only the view was updated since the flash was last seen, so it is the view that ends the
    // flash in the weather.
    EXPECT_FALSE(Weather().IsFlashOn());
    EXPECT_EQ(Weather().GetFlashTime(), 0);
    m_camera.SetPositionAndZoom(400, 300, 1);
    view.Update(0.01f);
    Weather().Update(nullptr, 0.01f);
    EXPECT_EQ(view.GetFlashAlpha(), 0);
}

} // namespace
