#pragma once

#include <vector>

class CUnitArea;
class CUnitCountry;

// An army on the battle map, as far as the areas and the path search read it. Its type is the
// army setting's Type: 1 infantry, 2 cavalry, 3 artillery, 4 navy, 5 defence, 6 and 7 the two
// stationary facility kinds. The army rules fill in the rest.
class CUnitArmy {
public:
    static constexpr int INFANTRY = 1;
    static constexpr int CAVALRY = 2;
    static constexpr int ARTILLERY = 3;
    static constexpr int NAVY = 4;
    static constexpr int DEFENSE = 5;

    explicit CUnitArmy(int type) : m_type(type) {}

    int GetType() const { return m_type; }
    bool IsNavy() const { return m_type == NAVY; }
    bool IsDefenseType() const { return m_type == DEFENSE; }
    bool IsTypeSixOrSeven() const { return m_type == 6 || m_type == 7; }
    bool IsStationaryType() const { return m_type >= DEFENSE && m_type <= 7; }
    bool IsLandType() const { return m_type >= INFANTRY && m_type <= ARTILLERY; }

    CUnitCountry* GetOwner() const { return m_owner; }
    void SetOwner(CUnitCountry* owner) { m_owner = owner; }
    CUnitArea* GetArea() const { return m_area; }
    int GetAreaID() const { return m_areaId; }
    void SetArea(CUnitArea* area);
    // Standing on a sea area.
    bool IsAtSea() const;

    int GetHP() const { return m_hp; }
    void SetHP(int hp) { m_hp = hp; }
    int GetMovement() const { return m_movement; }
    void SetMovement(int movement) { m_movement = movement; }
    // 0 no restriction, 1 keeps to the sea, 2 keeps to the land.
    int GetAISeaMode() const { return m_aiSeaMode; }
    void SetAISeaMode(int mode) { m_aiSeaMode = mode; }
    // 0, 1 (flanked) or 2 (surrounded).
    int GetMoralePenalty() const { return m_moralePenalty; }
    void SetMoralePenalty(int penalty) { m_moralePenalty = penalty; }

    // Buff types of the army's features, and of its sea transport's (land types only).
    void SetFeatureBuffTypes(std::vector<int> own, std::vector<int> transport);
    // Whether a feature buff of the type exists; sea aware, an army at sea with a transport
    // looks among the transport's features instead of its own.
    bool HasFeature(int buffType, bool seaAware) const;

private:
    int m_type;
    CUnitCountry* m_owner = nullptr;
    CUnitArea* m_area = nullptr;
    int m_areaId = -1;
    int m_hp = 1;
    int m_movement = 0;
    int m_aiSeaMode = 0;
    int m_moralePenalty = 0;
    std::vector<int> m_featureBuffTypes;
    std::vector<int> m_transportBuffTypes;
};
