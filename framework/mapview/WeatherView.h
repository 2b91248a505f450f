#pragma once

#include <memory>

class CEntityCamera;
class CEntityWeather;
class rkEffect;
class rkSprite;

// The weather over the battle map: the rain or snow of the battle's weather falling around the
// camera's centre and following it, and the lightning's flash over the whole screen. Zoomed out
// below half size the map shows neither: the effect goes and the flash ends. Nothing else of the
// weather changes.
class CWeatherView {
public:
    static constexpr float kMinZoom = 0.5f;
    // The falling area is this many screens wide and high, so the view's edges are never bare.
    static constexpr float kAreaScreens = 1.5f;
    // The interface picture the flash stretches over the screen, its alpha the weather's.
    static constexpr const char* kFlashPicture = "bg_weather.png";

    CWeatherView(CEntityWeather& weather, CEntityCamera& camera);
    ~CWeatherView();
    CWeatherView(const CWeatherView&) = delete;
    CWeatherView& operator=(const CWeatherView&) = delete;

    // The effect file of a weather kind: rain for rain and thunder, snow; null when clear or
    // unknown.
    static const char* EffectFor(int kind);

    // Starts, moves or drops the effect as the weather and the camera say, and advances it.
    void Update(float dt);
    // The falling weather in the map's view, then the flash over the screen; the map's view is
    // current again after it.
    void Render() const;

    const char* GetEffectName() const { return m_effect ? m_effectName : nullptr; }
    const rkEffect* GetEffect() const { return m_effect.get(); }
    // The flash's alpha as drawn now; 0 for none.
    float GetFlashAlpha() const;

private:
    void Drop();

    CEntityWeather& m_weather;
    CEntityCamera& m_camera;
    std::unique_ptr<rkEffect> m_effect;
    const char* m_effectName = nullptr;
    // Held from the interface's pictures while the view lives; null when they have none.
    rkSprite* m_flash = nullptr;
};
