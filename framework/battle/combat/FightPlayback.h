#pragma once

class CEntityFight;
class CUnitArea;
class CUnitArmy;
class IFightView;
struct StrikeResult;

// The timing of a fight played on the map: the attacker's attack, its strikes and numbers once
// its blow lands, the defender's strike back from 0.3 s on with its own strikes and numbers, and
// the end once the last attack is over. It reads the fight's results and changes nothing in the
// battle: the fight applies them when the playback ends.
class CFightPlayback {
public:
    // The defender strikes back this long after the attack started.
    static constexpr float kStrikeBackTime = 0.3f;

    explicit CFightPlayback(const CEntityFight& fight);

    // Starts the attacker's attack on the view.
    void Start(IFightView& view);
    // Lets the fight go without playing the rest.
    void Stop() { m_running = false; }
    // Advances the playback; true on the update it ends.
    bool Update(float dt);
    bool IsRunning() const { return m_running; }
    const IFightView* GetView() const { return m_view; }
    float GetTime() const { return m_time; }

    // The attack variant of the striker on the struck area: the siege attacks of the siege armies
    // on a fortified area, else 0.
    static int AttackVariant(const CUnitArmy& striker, const CUnitArea& strikerArea, bool fortifiedTarget);

private:
    // The army of the area, or its garrison.
    static const CUnitArmy* Fighter(const CUnitArea* area);
    // Rockets and the like show their numbers only once their whole attack is over.
    static bool ShowsLateNumbers(const CUnitArmy& army, const CUnitArea& area);
    void ShowStrikes(const CUnitArmy& striker, const CUnitArea& struck, const StrikeResult& struckResult,
                     const char* procFormat, bool extra);
    void ShowNumbers(const CUnitArea& area, const StrikeResult& result, const StrikeResult& result2,
                     const StrikeResult& striker, const StrikeResult& striker2);
    void ShowExtraNumbers(const StrikeResult& strike);
    void PlayNamed(const char* format, int id, const CUnitArea& area);
    // Shows the side's strikes and numbers once its blow landed (or, with late numbers, its attack
    // ended); true once both are shown.
    bool ShowSide(const CUnitArmy& striker, float startTime, bool& strikesShown, bool& numbersShown, bool target);
    void StartStrikeBack(const CUnitArmy& defender);

    const CEntityFight& m_fight;
    IFightView* m_view = nullptr;
    float m_time = 0;
    bool m_running = false;
    bool m_counterStarted = false;
    bool m_targetStrikesShown = false;
    bool m_targetNumbersShown = false;
    bool m_attackerStrikesShown = false;
    bool m_attackerNumbersShown = false;
};
