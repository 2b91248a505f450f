#pragma once

#include <functional>
#include <memory>
#include <vector>

class CAnimationDefs;
class rkElement;
class rkElementRes;
struct ElementAnimDef;
struct ElementAnimEntry;

// A lasting aura over an army or a building: named groups of element animations played one group
// after another ("active buff 3,buff 3": the one-shot activation, then the looping aura). A group
// with a looping entry plays until the owner replaces the sequence. The owner places it before
// drawing it.
class CEffectSequence {
public:
    // Plays an entry's sound; none plays without it.
    using SoundCue = std::function<void(const char*)>;

    explicit CEffectSequence(const CAnimationDefs& definitions, SoundCue sound = {});
    ~CEffectSequence();
    CEffectSequence(const CEffectSequence&) = delete;
    CEffectSequence& operator=(const CEffectSequence&) = delete;

    // The comma-separated names (at most 32; names without a definition are skipped) become the
    // groups, and the first group starts. A null text does nothing.
    void Load(const char* names);
    // Starts every entry of the group, after letting go of what plays; false, ending the
    // sequence, past the last group.
    bool PlayGroup(int index);
    // Advances the effects; one-shot entries that ended go, and when none is left the next group
    // starts.
    void Update(float dt);
    // The playing entries of that layer, upright at the position, the depth their z.
    void Draw(int layer) const;
    // Lets go of every playing effect.
    void Stop();
    void SetPosition(float x, float y, float depth);

    // -1 when no group plays.
    int GetCurrentGroup() const { return m_current; }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    int GetPlayingCount() const { return static_cast<int>(m_playing.size()); }
    bool IsPlaying() const { return m_current >= 0; }

private:
    struct Playing {
        const ElementAnimEntry* entry = nullptr;
        std::unique_ptr<rkElement> element;
        rkElementRes* library = nullptr;
    };
    static void Release(Playing& playing);

    const CAnimationDefs& m_definitions;
    SoundCue m_sound;
    std::vector<Playing> m_playing;
    std::vector<const ElementAnimDef*> m_groups;
    int m_current = -1;
    float m_x = 0, m_y = 0, m_depth = 0;
};
