#pragma once

#include <vector>

class CCorps;
class IGameContext;
struct PrincessSetting;
namespace Game::ProtoBuf {
class CorpsArgs;
}

// A princess of the bank: the setting of her current level and the experience towards the next.
struct PrincessSlot {
    const PrincessSetting* setting = nullptr;
    int exp = 0;
};

// The corps' princesses, at most one of each group (the setting's Type). While a tutorial runs
// the counting and index look-ups answer from a separate tutorial list that is never saved.
class CPrincessBank {
public:
    void Init(IGameContext* context, CCorps* corps);
    // The record's princesses replace the list; those whose setting is gone are dropped. The
    // tutorial list is neither read nor written.
    void Load(const Game::ProtoBuf::CorpsArgs& record);
    void Save(Game::ProtoBuf::CorpsArgs& record) const;

    int GetNumPrincesses() const;
    const PrincessSetting* GetPrincessSetting(int idx) const;
    int GetPrincessIndex(int id) const;
    int GetPrincessIndexByGroup(int type) const;
    // In the princesses list; null when the corps has no princess of that group.
    const PrincessSlot* FindPrincessByGroup(int type) const;
    // False for an unknown id or a group already held.
    bool AddPrincess(int id);
    // Adds the experience of count roses to the princess at idx of the list the look-ups answer
    // from; true when she rose at least one level, false for an index outside that list.
    bool GiveRoseToPrincess(int idx, int count);
    void AddTutorialsPrincess(int id);
    void ClearTutorialsPrincesses() { m_tutorialPrincesses.clear(); }

private:
    const std::vector<PrincessSlot>& ChosenList() const;

    IGameContext* m_context = nullptr;
    CCorps* m_corps = nullptr;
    std::vector<PrincessSlot> m_princesses;
    std::vector<PrincessSlot> m_tutorialPrincesses;
};
