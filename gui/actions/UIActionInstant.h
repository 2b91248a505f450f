/*
 * Declares three actions that are default-constructed, filled through a setter and carry their
 * effect in Perform. Each passes its own kType to the base constructor, so an object reports the
 * type of its class. CreateReverse is const: it asks the manager for another action and leaves
 * this one as it was.
 */
#pragma once

#include "gui/actions/UIAction.h"

#include <functional>
#include <string>

// The actions that do one thing once.

class CUICallFunc final : public CUIActionInstant {
public:
    static constexpr int kType = UI_ACTION_CALL_FUNC;
    CUICallFunc() : CUIActionInstant(kType) {}
    void SetFunction(std::function<void()> function) { m_function = std::move(function); }
    std::function<void()> GetFunction() const { return m_function; }
    // An empty function does nothing.
    void Execute();
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

protected:
    void Perform() override { Execute(); }

private:
    std::function<void()> m_function;
};

// Plays a sound of the game by name.
class CUIPlaySound final : public CUIActionInstant {
public:
    static constexpr int kType = UI_ACTION_PLAY_SOUND;
    CUIPlaySound() : CUIActionInstant(kType) {}
    void SetSound(const std::string& name) { m_sound = name; }
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

protected:
    void Perform() override;

private:
    std::string m_sound;
};

// The reverse is built from the flag alone, so it does not restore the visibility the target had
// before.
class CUIVisible final : public CUIActionInstant {
public:
    static constexpr int kType = UI_ACTION_VISIBLE;
    CUIVisible() : CUIActionInstant(kType) {}
    void SetVisible(bool visible) { m_visible = visible; }
    bool GetVisible() const { return m_visible; }
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

protected:
    void Perform() override;

private:
    // Until SetVisible is called, the action hides its target.
    bool m_visible = false;
};
