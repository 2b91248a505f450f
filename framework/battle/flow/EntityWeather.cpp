/*
 * Keeps the battle's list of weather records, turns the one that fits the round into the current
 * kind, and sends its effect and sounds to the context's weather output. Selecting a round leads
 * through SetWeather to ShowKind, while Update runs the timer of the occasional sounds and fades
 * the lightning flash. Kind, timer and flash are kept here and change even when there is no
 * output, so the output is asked for and checked at each use.
 */
#include "framework/battle/flow/EntityWeather.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/IWeatherOutput.h"
#include "utility/Assert.h"
#include "utility/Easing.h"
#include "utility/Utility.h"

#include <algorithm>

namespace {

// The elastic flash swings with this period.
constexpr float kElasticPeriod = 0.3f;

} // namespace

CEntityWeather::CEntityWeather(IGameContext& context) : m_context(context)
{
}

CEntityWeather::~CEntityWeather()
{
    // A world that is thrown away takes its weather with it; one that never showed any (a world
    // that failed to load) leaves the running battle's weather alone.
    if (m_kind != CLEAR)
        StopShowing();
}

bool CEntityWeather::Exit(CKernel*)
{
    StopShowing();
    return true;
}

// Leaves m_kind as it is, so after Exit the destructor of a rainy or snowy weather stops the
// output a second time.
void CEntityWeather::StopShowing()
{
    if (IWeatherOutput* output = m_context.GetWeatherOutput()) {
        output->StopEffect(true);
        output->StopLoopingSounds();
    }
}

void CEntityWeather::AddWeather(int kind, int value, int firstRound, int rounds)
{
    m_records.push_back({kind, value, firstRound, rounds});
}

const WeatherRecord& CEntityWeather::GetWeatherByIndex(int i) const
{
    RK_ASSERT(i >= 0);
    RK_ASSERT(i < GetWeatherCount());
    // The reference points into the vector: adding or clearing records can invalidate it.
    return m_records[size_t(i)];
}

void CEntityWeather::SelectWeather(int round)
{
    m_round = round;
    // A later record overrides an earlier one for the rounds both cover.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if (it->Covers(round)) {
            SetWeather(it->kind, it->value);
            return;
        }
    }
}

void CEntityWeather::SetWeather(int kind, int value)
{
    // Rounds in a row with the same kind let the effect, the loop and the sound timer run on
    // instead of restarting them.
    if (kind == m_kind || kind < CLEAR || kind > SNOW)
        return;
    ShowKind(kind);
    m_value = value;
    m_soundTimer = 0.0f;
    m_kind = kind;
}

void CEntityWeather::ShowKind(int kind)
{
    IWeatherOutput* output = m_context.GetWeatherOutput();
    if (!output)
        return;
    switch (kind) {
    case CLEAR:
        output->StopEffect(false);
        output->StopLoopingSounds();
        break;
    case RAIN:
    case THUNDERSTORM:
        output->StartEffect(RAIN_EFFECT);
        // Rain and thunderstorm share one loop, so the old one must stop first or a change between
        // them would play it twice.
        output->StopLoopingSounds();
        output->PlaySound(RAIN_SOUND, true);
        break;
    case SNOW:
        output->StartEffect(SNOW_EFFECT);
        output->StopLoopingSounds();
        output->PlaySound(SNOW_SOUND, false);
        break;
    }
}

void CEntityWeather::Update(CKernel*, float dt)
{
    if (m_kind == SNOW || m_kind == THUNDERSTORM) {
        // The wait is drawn anew at each update, not once per sound: a draw of 0.25 asks for 25 in
        // snow and 27.5 in a thunderstorm.
        const float r = RandFloat();
        const float wait = m_kind == SNOW ? 20.0f + 20.0f * r : 20.0f + 30.0f * r;
        if (m_soundTimer > wait) {
            if (m_kind == SNOW) {
                if (IWeatherOutput* output = m_context.GetWeatherOutput())
                    output->PlaySound(SNOW_SOUND, false);
            } else {
                Thunder();
            }
            m_soundTimer = dt;
        } else {
            m_soundTimer += dt;
        }
    }
    if (!m_flashOn)
        return;
    m_flashTime += dt;
    // Ending here keeps t at 1 or below for the curves.
    if (m_flashTime > m_flashDuration) {
        EndFlash();
        return;
    }
    const float t = m_flashTime / m_flashDuration;
    float eased = 0.0f;
    switch (m_flashCurve) {
    case CURVE_BOUNCE:
        eased = EaseBounceInOut(t);
        break;
    case CURVE_ELASTIC:
        eased = EaseElasticInOut(t, kElasticPeriod);
        break;
    default:
        eased = EaseBackInOut(t);
        break;
    }
    m_pictureAlpha = m_flashAlpha * (1.0f - eased);
}

void CEntityWeather::Thunder()
{
    const int a = Rand(10);
    if (a == 9)
        return;
    // With both draws at 0.5, a silent flash lasts 0.45 at alpha 0.2, one with a clap 0.45 at
    // alpha 0.55.
    const float g = RandFloat();
    const float h = RandFloat();
    if (a >= 6) {
        StartFlash(CURVE_BOUNCE, 0.2f + 0.5f * g, 0.1f + 0.2f * h);
        return;
    }
    if (IWeatherOutput* output = m_context.GetWeatherOutput())
        output->PlaySound(THUNDER_SOUND, false);
    StartFlash(CURVE_ELASTIC, 0.3f + 0.3f * g, 0.3f + 0.5f * h);
}

void CEntityWeather::StartFlash(int curve, float duration, float alpha)
{
    // A flash that strikes during another goes on from the running one's time.
    m_flashOn = true;
    m_flashCurve = curve;
    m_flashDuration = duration;
    m_flashAlpha = std::clamp(alpha, 0.0f, 1.0f);
}

void CEntityWeather::EndFlash()
{
    m_flashOn = false;
    // StartFlash does not reset the time, so the next flash starts from zero only because of this.
    m_flashTime = 0.0f;
}
