#pragma once

#include "framework/kernel/GameProperties.h"
#include "framework/scenes/base/SceneFormBase.h"

class CProgressBar;
class CSlider;

// The options pop-up ("SceneOption") over the main menu or the battle's pause screen: the music
// and sound volumes, the battle speed (1 to 5) and the battle map's hex grid. Volumes and the grid
// change at once so the player hears and sees them; OK keeps everything and writes the settings,
// while the close button and the back action put the volumes and the grid back as they were.
class CSceneOption : public CSceneFormBase {
public:
    static constexpr int kMinSpeed = kSlowestGameSpeed;
    static constexpr int kMaxSpeed = kFastestGameSpeed;
    // The battle map's hex grid is bit kGridBit of the property kGridFlags.
    static constexpr const char* kGridFlags = "ToggleFlag";
    static constexpr int kGridBit = kHexGridToggleBit;

    CSceneOption() : CSceneFormBase("SceneOption") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // As the close button: nothing is kept.
    bool OnBack(CKernel* kernel) override;

    int GetSpeed() const { return m_speed; }

    // The handlers' work.
    void Cancel();
    void Confirm();
    void SetMusic(int volume);
    void SetSound(int volume);
    void SetSpeed(int speed);
    void ToggleGrid();
    CSlider* GetMusicSlider() const { return m_musicSlider; }
    CSlider* GetSoundSlider() const { return m_soundSlider; }

private:
    void ShowSpeed();
    void Close();

    CSlider* m_musicSlider = nullptr;
    CSlider* m_soundSlider = nullptr;
    CProgressBar* m_musicBar = nullptr;
    CProgressBar* m_soundBar = nullptr;
    int m_savedMusic = 0;
    int m_savedSound = 0;
    int m_speed = 2;
    bool m_savedGrid = false;
};
