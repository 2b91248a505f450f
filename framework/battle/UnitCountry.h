#pragma once

// A country of the running battle, as far as the map and the path search read it: its side (0
// neutral, 1 or 2 one of the two sides, 4 everybody's enemy), its camp (-1 none; 1 at war on side
// 1; 2 not yet at war, joins side 1; 3 at war on side 2; 4 not yet at war, joins side 2), its
// country setting's id and whether the computer controls it. The country rules fill in the rest.
class CUnitCountry {
public:
    int GetSide() const { return m_side; }
    void SetSide(int side) { m_side = side; }
    int GetCamp() const { return m_camp; }
    void SetCamp(int camp) { m_camp = camp; }
    int GetSettingId() const { return m_settingId; }
    void SetSettingId(int id) { m_settingId = id; }
    bool IsAIControlled() const { return m_aiControlled; }
    void SetAIControlled(bool aiControlled) { m_aiControlled = aiControlled; }

private:
    int m_side = 4;
    int m_camp = -1;
    int m_settingId = 0;
    bool m_aiControlled = true;
};
