/*
 * Keeps one falling effect in step with the weather's kind and the camera's zoom, and stretches a
 * picture over the screen for lightning. Update picks the wanted effect, swaps it when the choice
 * changes, then moves and advances it. Render draws what Update left and reads the flash's
 * strength from the weather at that moment. The effect and its name are set and cleared together.
 */
#include "framework/mapview/WeatherView.h"

#include "core/graphics/ImageResource.h"
#include "core/graphics/rkCamera.h"
#include "core/effects/rkEffect.h"
#include "core/effects/rkEffectManager.h"
#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "framework/battle/flow/EntityWeather.h"
#include "framework/mapview/EntityCamera.h"
#include "utility/Log.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kEffectFolder = "effect/";

} // namespace

CWeatherView::CWeatherView(CEntityWeather& weather, CEntityCamera& camera) : m_weather(weather), m_camera(camera)
{
    CImageResource& pictures = CImageResource::Instance();
    // A negative count is taken as an unknown picture; m_flash then stays null and Render leaves
    // the flash out.
    if (pictures.GetImageUseCount(kFlashPicture) < 0) {
        LogError("the lightning's picture \"%s\" is missing: the weather flashes unseen", kFlashPicture);
        return;
    }
    // Its corners keep their size, the rest stretches over the screen.
    m_flash = pictures.CreateSprite(kFlashPicture, kNineSliceGrid);
}

CWeatherView::~CWeatherView()
{
    CImageResource::Instance().ReleaseSprite(m_flash);
}

const char* CWeatherView::EffectFor(int kind)
{
    switch (kind) {
    case CEntityWeather::RAIN:
    case CEntityWeather::THUNDERSTORM:
        return CEntityWeather::RAIN_EFFECT;
    case CEntityWeather::SNOW:
        return CEntityWeather::SNOW_EFFECT;
    default:
        return nullptr;
    }
}

void CWeatherView::Drop()
{
    m_effect.reset();
    m_effectName = nullptr;
}

void CWeatherView::Update(float dt)
{
    const bool near = m_camera.GetZoom() >= kMinZoom;
    // A flash the map did not show is over: zooming back in does not bring it back.
    if (!near && m_weather.IsFlashOn())
        m_weather.EndFlash();
    const char* wanted = near ? EffectFor(m_weather.GetKind()) : nullptr;
    // Pointers are compared, not text. Rain and thunder give the same constant, so a change
    // between them lets the falling rain go on undisturbed.
    if (wanted != m_effectName) {
        Drop();
        if (wanted)
            m_effect = rkEffectManager::GetInstance().CreateEffect(std::string(kEffectFolder) + wanted);
        // When creation fails the name stays null, so the next Update tries again.
        if (m_effect) {
            m_effectName = wanted;
            // The falling area in map units covers the screens around the view.
            const float zoom = m_camera.GetZoom();
            // On a device 1280 wide at zoom 0.5 the area is 1.5 * 1280 / 0.5 = 3840 map units
            // wide. Zoom is at least kMinZoom here, so the division never meets zero.
            const rkGraphics& device = rkGraphics::GetInstance();
            m_effect->SetEmitSize(kAreaScreens * static_cast<float>(device.GetDeviceWidth()) / zoom,
                                  kAreaScreens * static_cast<float>(device.GetDeviceHeight()) / zoom);
            m_effect->Start(m_camera.GetCenterX(), m_camera.GetCenterY(), 1, 0);
        }
    }
    if (!m_effect)
        return;
    // The falling area follows the view; what has fallen stays where it fell.
    m_effect->SetPosition(false, m_camera.GetCenterX(), m_camera.GetCenterY());
    m_effect->Update(dt);
}

float CWeatherView::GetFlashAlpha() const
{
    // The zoom is tested here as well as in Update, so a flash is held back even if the camera
    // zoomed out since.
    if (!m_weather.IsFlashOn() || m_camera.GetZoom() < kMinZoom)
        return 0;
    return std::clamp(m_weather.GetFlashPictureAlpha(), 0.0f, 1.0f);
}

void CWeatherView::Render() const
{
    if (m_effect) {
        m_camera.ApplyMainView();
        m_effect->Draw();
    }
    const float alpha = GetFlashAlpha();
    if (alpha <= 0 || !m_flash)
        return;
    rkGraphics& device = rkGraphics::GetInstance();
    const auto width = static_cast<float>(device.GetDeviceWidth());
    const auto height = static_cast<float>(device.GetDeviceHeight());
    rkCamera screen;
    screen.Init(true, width, height);
    device.SetCamera(screen);
    m_flash->SetAlpha(-1, alpha);
    m_flash->DrawNineSlice(kNineSliceGrid, 0, 0, width, height);
    // The flash was drawn under a screen camera, which must not stay current for whatever is drawn
    // next on the map.
    m_camera.ApplyMainView();
}
