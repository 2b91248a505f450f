#pragma once

#include "framework/battle/file/WeatherRecord.h"
#include "framework/kernel/IEntity.h"

#include <vector>

class IGameContext;

// The weather of a battle (kernel entity "Weather"): the battle file lists which weather holds in
// which rounds, and at the start of each turn the battle selects the round's weather. Rain shows
// its effect with a looping sound; rain with thunder adds thunder now and then, which flashes the
// screen; snow shows its effect and sighs from time to time. Weather changes no rule of the
// battle. What is shown and played goes to the context's weather output; without one the weather
// still changes.
class CEntityWeather : public IEntity {
public:
    enum Kind { CLEAR = 0, RAIN = 1, THUNDERSTORM = 2, SNOW = 3 };
    // Easing of a flash's fading.
    enum FlashCurve { CURVE_BACK = 0, CURVE_ELASTIC = 1, CURVE_BOUNCE = 2 };

    static constexpr const char* RAIN_EFFECT = "effect_rain.xml";
    static constexpr const char* SNOW_EFFECT = "effect_snow.xml";
    static constexpr const char* RAIN_SOUND = "audio/sfx_rain_loop.wav";
    static constexpr const char* SNOW_SOUND = "audio/sfx_snow.wav";
    static constexpr const char* THUNDER_SOUND = "audio/sfx_thunder_1.wav";

    explicit CEntityWeather(IGameContext& context);
    // A weather that is showing stops showing.
    ~CEntityWeather() override;

    bool Init(CKernel*) override { return true; }
    // The effect stops with its particles cleared, and the looping sounds stop.
    bool Exit(CKernel*) override;
    // The sounds of snow and the thunder come when their timer passes a fresh random wait; a
    // flash fades along its curve.
    void Update(CKernel*, float dt) override;

    // Battle files and saves: the records in file order.
    void AddWeather(int kind, int value, int firstRound, int rounds);
    int GetWeatherCount() const { return int(m_records.size()); }
    const WeatherRecord& GetWeatherByIndex(int i) const;
    void ClearRecords() { m_records.clear(); }

    // The weather of the last record that covers the round; a round that none covers keeps the
    // weather there is.
    void SelectWeather(int round);
    // Nothing for the kind there is or a kind outside 0..3; otherwise the kind's effect and sound
    // replace the old ones.
    void SetWeather(int kind, int value);
    // Nine times in ten a flash, six of them with a thunderclap, from the cosmetic generator.
    void Thunder();
    // The flash ends at once (the map was zoomed too far out to show it).
    void EndFlash();

    int GetKind() const { return m_kind; }
    int GetValue() const { return m_value; }
    int GetRound() const { return m_round; }
    float GetSoundTimer() const { return m_soundTimer; }
    bool IsFlashOn() const { return m_flashOn; }
    int GetFlashCurve() const { return m_flashCurve; }
    float GetFlashTime() const { return m_flashTime; }
    float GetFlashDuration() const { return m_flashDuration; }
    // The alpha at the start of the flash, and the alpha of the flash picture now.
    float GetFlashAlpha() const { return m_flashAlpha; }
    float GetFlashPictureAlpha() const { return m_pictureAlpha; }

private:
    void StartFlash(int curve, float duration, float alpha);
    void ShowKind(int kind);
    void StopShowing();

    IGameContext& m_context;
    int m_round = 0;
    int m_value = 0;
    float m_soundTimer = 0.0f;
    bool m_flashOn = false;
    int m_flashCurve = CURVE_BACK;
    float m_flashTime = 0.0f;
    float m_flashDuration = 0.5f;
    float m_flashAlpha = 1.0f;
    float m_pictureAlpha = 0.0f;
    int m_kind = CLEAR;
    std::vector<WeatherRecord> m_records;
};
