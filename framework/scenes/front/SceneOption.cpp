/*
 * Runs the options pop-up: small handlers turn clicks and slider moves into calls on the scene,
 * which keeps its controls and the kernel in step. Init has to run before OnEntry, because it
 * takes the snapshot of volumes, speed and grid from which the form is filled. Volumes and the
 * grid reach the kernel at once, while a chosen speed stays in the scene until Confirm writes it
 * to the property entity. Cancel puts the snapshot back, and both ways out end in Close.
 */
#include "framework/scenes/front/SceneOption.h"

#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "gui/controls/Button.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Slider.h"
#include "utility/Var.h"

#include <string>

namespace {

constexpr int kSilent = 0;
constexpr int kFull = 100;
constexpr const char* kSpeedCell = "prog_grid.png";

// The cast is unchecked. It holds because the handlers that use it are registered only by
// CSceneOption::Init, so the scene they are given is a CSceneOption.
CSceneOption* AsOption(CSceneBase* scene)
{
    return static_cast<CSceneOption*>(scene);
}

void GuiEvent_OnBtnOptionClose(CKernel*, CElement*, CSceneBase* scene)
{
    AsOption(scene)->Cancel();
}

void GuiEvent_OnBtnOptionOK(CKernel*, CElement*, CSceneBase* scene)
{
    AsOption(scene)->Confirm();
}

// The slider snaps to whole numbers.
void GuiEvent_OnMusicSlider(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneOption* self = AsOption(scene);
    self->SetMusic(static_cast<int>(self->GetMusicSlider()->GetValue()));
}

void GuiEvent_OnSoundSlider(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneOption* self = AsOption(scene);
    self->SetSound(static_cast<int>(self->GetSoundSlider()->GetValue()));
}

void GuiEvent_OnBtnMusicMin(CKernel*, CElement*, CSceneBase* scene)
{
    AsOption(scene)->SetMusic(kSilent);
}

void GuiEvent_OnBtnMusicMax(CKernel*, CElement*, CSceneBase* scene)
{
    AsOption(scene)->SetMusic(kFull);
}

void GuiEvent_OnBtnSoundMin(CKernel*, CElement*, CSceneBase* scene)
{
    AsOption(scene)->SetSound(kSilent);
}

void GuiEvent_OnBtnSoundMax(CKernel*, CElement*, CSceneBase* scene)
{
    AsOption(scene)->SetSound(kFull);
}

// "btn_1" to "btn_5": the speed is the number in the id.
void GuiEvent_OnBtnSpeed(CKernel*, CElement* sender, CSceneBase* scene)
{
    // "btn_" is four characters long, so "btn_3" leaves "3" and the speed becomes 3. std::stoi
    // throws on text without a number, so this handler may only be tied to ids built by
    // SpeedButton.
    if (sender)
        AsOption(scene)->SetSpeed(std::stoi(sender->GetId().substr(4)));
}

void GuiEvent_OnBtnSpeedMin(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneOption* self = AsOption(scene);
    // A step down from 3 gives 2; at the slowest speed the click does nothing, which keeps m_speed
    // within the range that has buttons.
    if (self->GetSpeed() > CSceneOption::kMinSpeed)
        self->SetSpeed(self->GetSpeed() - 1);
}

void GuiEvent_OnBtnSpeedMax(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneOption* self = AsOption(scene);
    if (self->GetSpeed() < CSceneOption::kMaxSpeed)
        self->SetSpeed(self->GetSpeed() + 1);
}

void GuiEvent_OnBtnShowGrid(CKernel*, CElement*, CSceneBase* scene)
{
    AsOption(scene)->ToggleGrid();
}

std::string SpeedButton(int speed)
{
    // Registration, the lookup in ShowSpeed and the parsing in GuiEvent_OnBtnSpeed all depend on
    // this form of the id, so a new prefix has to change there too.
    return "btn_" + std::to_string(speed);
}

} // namespace

bool CSceneOption::Init(CKernel* kernel)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnOptionClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOptionOK);
    RegisterGuiEvent(GUI_NOTIFY_VALUE_CHANGED, "sld_music", GuiEvent_OnMusicSlider);
    RegisterGuiEvent(GUI_NOTIFY_VALUE_CHANGED, "sld_sfx", GuiEvent_OnSoundSlider);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_musicmin", GuiEvent_OnBtnMusicMin);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_musicmax", GuiEvent_OnBtnMusicMax);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_soundmin", GuiEvent_OnBtnSoundMin);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_soundmax", GuiEvent_OnBtnSoundMax);
    for (int speed = kMinSpeed; speed <= kMaxSpeed; ++speed)
        RegisterGuiEvent(GUI_NOTIFY_CLICK, SpeedButton(speed).c_str(), GuiEvent_OnBtnSpeed);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_speed_min", GuiEvent_OnBtnSpeedMin);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_speed_max", GuiEvent_OnBtnSpeedMax);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_showgrid", GuiEvent_OnBtnShowGrid);
    // The saved volumes and grid bit are not touched again after this, which is what lets Cancel
    // undo any number of changes. The speed needs no saved twin, since m_speed is itself a working
    // copy.
    m_savedMusic = kernel->QueryInt("MusicVol");
    m_savedSound = kernel->QueryInt("SoundVol");
    m_speed = kernel->QueryInt("GameSpeed");
    m_savedGrid = kernel->TestPropBit(kGridFlags, kGridBit);
    return true;
}

bool CSceneOption::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_option", true))
        return true;
    m_musicSlider = GetControl<CSlider>("sld_music");
    m_soundSlider = GetControl<CSlider>("sld_sfx");
    m_musicBar = GetControl<CProgressBar>("prog_music");
    m_soundBar = GetControl<CProgressBar>("prog_sfx");
    // One loop serves both sliders and tells by the pointer which saved volume belongs to which.
    for (CSlider* slider : {m_musicSlider, m_soundSlider})
        slider->SetValue(static_cast<float>(slider == m_musicSlider ? m_savedMusic : m_savedSound));
    m_musicBar->SetValue(static_cast<float>(m_savedMusic));
    m_soundBar->SetValue(static_cast<float>(m_savedSound));
    ShowSpeed();
    // ToggleGrid flips whatever this picture shows, so the picture has to agree with the kernel's
    // bit from the start.
    GetControl<CElement>("img_checked")->SetVisible(GetKernel()->TestPropBit(kGridFlags, kGridBit));
    return true;
}

bool CSceneOption::OnBack(CKernel*)
{
    Cancel();
    return true;
}

// The speed needs no undoing, because SetSpeed changes only m_speed and the buttons.
void CSceneOption::Cancel()
{
    CKernel* kernel = GetKernel();
    kernel->SetMusicVolume(m_savedMusic);
    kernel->SetSoundVolume(m_savedSound);
    kernel->SetPropBit(kGridFlags, kGridBit, m_savedGrid);
    Close();
}

// The volumes are read back from the sliders and cut to whole numbers. The grid is not written
// here, since ToggleGrid has already set its bit. Without a property entity nothing is stored, yet
// the pop-up still closes.
void CSceneOption::Confirm()
{
    CKernel* kernel = GetKernel();
    if (CEntityProperty* settings = kernel->GetPropertyEntity()) {
        settings->SetProperty("MusicVol", CVar(static_cast<int>(m_musicSlider->GetValue())));
        settings->SetProperty("SoundVol", CVar(static_cast<int>(m_soundSlider->GetValue())));
        settings->SetProperty("GameSpeed", CVar(m_speed));
        // A failed write is logged, and the settings stay pending for the next save.
        (void)settings->SaveSettings();
    }
    Close();
}

// Slider moves and the two end buttons all come through here, so slider, bar and kernel hold the
// same number: the maximum button puts 100 in all three. The slider must be set even for a button
// click, because Confirm takes the volume from it.
void CSceneOption::SetMusic(int volume)
{
    m_musicSlider->SetValue(static_cast<float>(volume));
    m_musicBar->SetValue(static_cast<float>(volume));
    GetKernel()->SetMusicVolume(volume);
}

void CSceneOption::SetSound(int volume)
{
    m_soundSlider->SetValue(static_cast<float>(volume));
    m_soundBar->SetValue(static_cast<float>(volume));
    GetKernel()->SetSoundVolume(volume);
}

void CSceneOption::SetSpeed(int speed)
{
    m_speed = speed;
    ShowSpeed();
}

// Fills the row up to the chosen speed: at 3, "btn_1" to "btn_3" get the cell picture and the two
// after them do not. Normal and pressed images are set alike, so a button keeps its look while
// held down.
void CSceneOption::ShowSpeed()
{
    for (int speed = kMinSpeed; speed <= kMaxSpeed; ++speed) {
        auto* cell = GetControl<CButton>(SpeedButton(speed).c_str());
        const std::string image = speed <= m_speed ? kSpeedCell : "";
        cell->SetNormalImage(image);
        cell->SetPressedImage(image);
    }
}

void CSceneOption::ToggleGrid()
{
    CElement* checked = GetControl<CElement>("img_checked");
    // The picture's visibility is the state being toggled. It is flipped first and then copied to
    // the property bit; the other order would store the old state.
    checked->SetVisible(!checked->IsVisible());
    GetKernel()->SetPropBit(kGridFlags, kGridBit, checked->IsVisible());
}

void CSceneOption::Close()
{
    ShowForm(false);
    GetKernel()->CloseSceneInstance(this);
}
