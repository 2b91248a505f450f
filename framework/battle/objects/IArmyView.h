#pragma once

// What an army's figures and effects hear from the rules. The renderer implements it; the rules
// run without one.
class IArmyView {
public:
    virtual ~IArmyView() = default;

    // The hit points changed; with animate the soldiers fall or rise visibly.
    virtual void OnSoldierCountChanged(bool animate) = 0;
    // The effective morale changed (-3 is confusion); the view shows it and plays its sound.
    virtual void OnMoraleChanged(int oldMorale, int newMorale) = 0;
    // The army rose a level during play.
    virtual void OnLevelUp() = 0;
};
