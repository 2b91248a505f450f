/*
 * Runs the main menu. Tables pair each mode and pop-up button with a scene; Init registers the
 * handlers from them, and a tap is matched by control id to find the scene. OnEntry loads and lays
 * out the form, while the entrance waits for OnLoadingFinished, which reads the laid-out places,
 * moves the buttons away and animates them in. Kernel events refresh the account and daily reward
 * parts, or reload the menu after a language change. The form must hold the controls named in the
 * mode and entrance tables.
 */
#include "framework/scenes/front/SceneMain.h"

#include "framework/game/Game.h"
#include "framework/game/UserSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/TextSystem.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/scenes/front/LanguageTable.h"
#include "framework/scenes/base/SceneFactory.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Button.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionEase.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionSpawn.h"
#include "gui/actions/UIActionTargeted.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// The yes of a message box arrives as a bare code, so GuiEvent_OnExitConfirmed compares "MsgBoxId"
// with kExitBox before it quits. The ids must stay distinct, or agreeing to a notice would end the
// game.
constexpr int kExitBox = 1;
constexpr int kNoticeBox = 2;
constexpr int kHomepageBox = 3;

// Pairs a control's id with the scene its tap opens. The same rows serve registration in Init and
// lookup in SceneOf, so the two cannot drift apart.
struct ButtonTarget {
    const char* control = nullptr;
    const char* scene = nullptr;
};

// Each mode banner replaces the menu by its mode's first screen.
constexpr std::array<ButtonTarget, 4> kModes{{{"btn_campaign", "SceneScenarioMap"},
                                              {"btn_conquest", "SceneSelectConquest"},
                                              {"btn_empire", "SceneDominationMap"},
                                              {"btn_multiplayer", "SceneMultiplayer"}}};
// These round buttons open a pop-up over the menu.
constexpr std::array<ButtonTarget, 4> kPopups{{{"btn_option", "SceneOption"},
                                               {"btn_help", "SceneHelp"},
                                               {"btn_language", "SceneLanguage"},
                                               {"btn_vip", "SceneDailyReward"}}};

// The entrance: each banner's time to slide in, each round button's time to rise.
struct Entrance {
    const char* control = nullptr;
    float duration = 0;
};
// The banners start together and the growing durations make them arrive one after another, each
// taking kModeSettle more for the overshoot.
constexpr std::array<Entrance, 4> kModeEntrances{
    {{"btn_campaign", 0.5f}, {"btn_conquest", 0.6f}, {"btn_empire", 0.7f}, {"btn_multiplayer", 0.8f}}};
// A button's full motion lasts 2.6 times its duration, 1.6 to rise and 1 to settle: 0.18 gives
// 0.468 s and 0.03 gives 0.078 s. The buttons start together, so the last row is in place first.
constexpr std::array<Entrance, 7> kBottomEntrances{{{"btn_language", 0.18f},
                                                    {"btn_option", 0.15f},
                                                    {"btn_help", 0.14f},
                                                    {"btn_homepage", 0.13f},
                                                    {"btn_cloud", 0.09f},
                                                    {"btn_rank", 0.06f},
                                                    {"btn_vip", 0.03f}}};
// Banners overshoot their place by this much and stay there; round buttons rise past theirs by
// kBottomRise before they settle.
constexpr float kModeOvershoot = 35;
constexpr float kModeSettle = 0.06f;
constexpr float kBottomRise = 8;
constexpr float kBottomDelay = 0.5f;
// The cloud reminder blinks between these alphas, half a second each way.
constexpr int kBlinkAlpha = 200;
constexpr float kBlinkTime = 0.5f;
constexpr float kWideModeWidth = 350;

CSceneMain* AsMain(CSceneBase* scene)
{
    return static_cast<CSceneMain*>(scene);
}

// Gives null for a null sender or an id the table lacks, and the handlers then open nothing.
const char* SceneOf(const CElement* sender, const auto& table)
{
    for (const ButtonTarget& row : table) {
        if (sender && sender->GetId() == row.control)
            return row.scene;
    }
    return nullptr;
}

void GuiEvent_OnBtnMode(CKernel* kernel, CElement* sender, CSceneBase*)
{
    if (const char* scene = SceneOf(sender, kModes))
        kernel->ShowLoading(scene, CVarSet(), false);
}

void GuiEvent_OnBtnPopup(CKernel* kernel, CElement* sender, CSceneBase*)
{
    if (const char* scene = SceneOf(sender, kPopups))
        kernel->OpenScene(scene, CVarSet());
}

void GuiEvent_OnBtnCloud(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The blink is removed as well as the image hidden, since the repeating action would otherwise
    // go on running on it. RefreshAccount can bring both back.
    if (CElement* remind = AsMain(scene)->GetControl<CElement>("img_cloudremind")) {
        remind->SetVisible(false);
        if (CGUIActionManager* actions = kernel->GetActionManager())
            actions->RemoveActionsFromTarget(remind);
    }
    kernel->OpenScene("SceneCloudStorage", CVarSet());
}

void GuiEvent_OnBtnHomepage(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The opener logs why; the player is told where the page is instead.
    if (!kernel->OpenURL(CSceneMain::kHomepage))
        AsMain(scene)->ShowMessageBoxString(kHomepageBox, "homepage_title",
                                            kernel->FormatText("homepage_not_opened", CSceneMain::kHomepage), true);
}

// The conquest leaderboards are the game centre's; the first board opens, as the centre's view lets
// the player switch boards.
void GuiEvent_OnBtnRank(CKernel* kernel, CElement*, CSceneBase*)
{
    // The session is looked up anew at the tap; EnableModes applied the same condition on entry
    // only.
    if (const CEntityMultiplayer* session = CGame(*kernel).GetMultiplayer(); session && session->GetGameKit())
        session->GetGameKit()->ShowLeaderboard(CSceneMain::kFirstLeaderboard);
}

// The exit box's yes.
void GuiEvent_OnExitConfirmed(CKernel* kernel, CElement*, CSceneBase*)
{
    if (kernel->QueryInt("MsgBoxId") == kExitBox)
        kernel->RequestExit();
}

void Event_OnLanguageChanged(CKernel* kernel, const char*, intptr_t, void*)
{
    // The menu is replaced by a new one instead of being patched, so OnEntry picks the title and
    // the language button's picture again.
    kernel->ShowLoading("SceneMain", CVarSet(), false);
}

void Event_OnBoundAccount(CKernel*, const char*, intptr_t, void* scene)
{
    static_cast<CSceneMain*>(scene)->RefreshAccount();
}

void Event_OnDailyRewardRefresh(CKernel*, const char*, intptr_t, void* scene)
{
    static_cast<CSceneMain*>(scene)->RefreshDailyReward();
}

// The two actions at once; either may be null.
CUIAction* Together(CGUIActionManager& actions, CUIAction* one, CUIAction* two)
{
    // Returns null only when both are null. The loops in OnLoadingFinished start from null, so the
    // first action passes through as it is and each later one is wrapped in another spawn.
    if (!one || !two)
        return one ? one : two;
    return actions.CreateSpawn(one, two);
}

// Whether the user system has bound the player's account to the headquarters.
bool IsAccountBound(const CKernel* kernel)
{
    // No kernel, no user system and an empty account id all count as not bound.
    const CUserSystem* users = kernel ? CUserSystem::FromKernel(*kernel) : nullptr;
    return users && !users->GetBoundAccountId().empty();
}

} // namespace

// Keeps the action manager for the animations and ties each table row to the handler its table
// shares, so a new row gets its tap without more code here. The manager may be null, which
// OnLoadingFinished and RefreshAccount allow for.
bool CSceneMain::Init(CKernel* kernel)
{
    m_actions = kernel->GetActionManager();
    for (const ButtonTarget& mode : kModes)
        RegisterGuiEvent(GUI_NOTIFY_CLICK, mode.control, GuiEvent_OnBtnMode);
    for (const ButtonTarget& popup : kPopups)
        RegisterGuiEvent(GUI_NOTIFY_CLICK, popup.control, GuiEvent_OnBtnPopup);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_cloud", GuiEvent_OnBtnCloud);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_homepage", GuiEvent_OnBtnHomepage);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_rank", GuiEvent_OnBtnRank);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnExitConfirmed);
    RegisterEvent("LanguageChanged", Event_OnLanguageChanged);
    RegisterEvent("BoundAccount", Event_OnBoundAccount);
    RegisterEvent("EventDailyRewardRefresh", Event_OnDailyRewardRefresh);
    return true;
}

bool CSceneMain::OnEntry(const CVarSet& args)
{
    CKernel* kernel = GetKernel();
    // The type is checked because the logo screen passes the number 0 here. A string is kept until
    // OnLoadingFinished shows it, after the loading screen.
    if (args.Count() > 0 && args.GetType(0) == VAR_TYPE_STRING)
        m_notice = args.GetString(0);
    kernel->SetSceneMode(1);
    if (!LoadForm("form_main", true))
        return true;
    // Taken before FitToScreen can narrow the banners, so that a later resize can give them back
    // the form's own width.
    m_modeWidth = GetControl<CElement>(kModes[0].control)->GetWidth();
    FitToScreen();
    if (CElement* test = GetControl<CElement>("btn_build_test"))
        test->SetVisible(false);
    kernel->SetMusicScale(100);
    kernel->PlayMusic("begin.mp3", true);
    if (auto* title = dynamic_cast<CImage*>(GetForm()->GetChild("img_title"))) {
        title->SetTexture(TitlePicture(kernel->QueryString("Language")));
        if (kernel->IsPadLayout())
            title->SetMargin({0, 48, 0, 0});
    }
    ShowLanguage();
    // Has to precede RefreshAccount, which shows the reminder only if btn_cloud is enabled.
    EnableModes();
    RefreshDailyReward();
    return true;
}

void CSceneMain::OnScreenResized(CKernel*)
{
    if (GetForm())
        FitToScreen();
}

// Runs on entry and after each resize, so it sets every size from the current screen instead of
// adjusting the last result. Banner widths follow the design size; the background and the
// animation follow the resource size.
void CSceneMain::FitToScreen()
{
    CKernel* kernel = GetKernel();
    // Exactly two to one already counts as very wide: at 1280 by 640 the banners take 350, at 1136
    // by 640 they keep m_modeWidth.
    const KernelSize design = kernel->GetDesignSize();
    // Narrower banners on a very wide screen.
    for (const ButtonTarget& mode : kModes)
        GetControl<CElement>(mode.control)->SetWidth(design.width >= 2 * design.height ? kWideModeWidth : m_modeWidth);
    // Positions are known before the next frame.
    CForm::UpdateLayout(GetForm());
    FitBackground();
    // Scaled by width alone: the factor is 1 when the resource width equals kAnimationWidth.
    if (auto* animation = GetControl<CAnimation>("anim_mainui"))
        animation->SetAnimScale(static_cast<float>(kernel->GetResourceSize().width) / kAnimationWidth);
}

// Makes the picture cover the screen without distorting it. It is fitted to the screen's width
// first; if its height then falls short, both sides grow by the same factor until the height fits,
// and the width sticks out instead.
void CSceneMain::FitBackground()
{
    const KernelSize size = GetKernel()->GetResourceSize();
    const float screenWidth = static_cast<float>(size.width);
    const float screenHeight = static_cast<float>(size.height);
    float width = screenWidth;
    float height = screenWidth * kBackgroundHeight / kBackgroundWidth;
    if (height < screenHeight) {
        // On a 1000 by 800 screen, a picture 600 high at full width grows by 800 / 600 to about
        // 1333 by 800, and x becomes about 167. The width has to be worked out before height is
        // overwritten.
        width = screenHeight / height * screenWidth;
        height = screenHeight;
    }
    // Widened: centred. Too tall: 80 % of the excess is cut at the top, 20 % at the bottom.
    const float x = (width - screenWidth) * 0.5f;
    // A picture 1000 by 600 on a 1000 by 500 screen has 100 too much, so y is 80 and 20 are left
    // to fall off the bottom.
    const float y = height == screenHeight || width != screenWidth ? 0 : (height - screenHeight) * 0.8f;
    CElement* background = GetControl<CElement>("img_background");
    background->SetSize(width, height);
    // Negative margins push the excess past the left and top edges.
    background->SetMargin({-x, -y, 0, 0});
}

void CSceneMain::ShowLanguage()
{
    const CTextSystem* texts = GetKernel()->GetTextSystem();
    const LanguageRow* row = texts ? FindLanguageRow(texts->GetLanguage()) : nullptr;
    CElement* bottom = GetControl<CElement>("bottom_box");
    auto* button = bottom ? dynamic_cast<CButton*>(bottom->GetChild("btn_language")) : nullptr;
    // A language the table lacks leaves the button with the picture from the form.
    if (row && button)
        button->SetImage(std::string("main_lang_") + row->suffix + ".png");
}

// Settles the banners, the cloud button and the rank button; the pop-up buttons keep the state the
// form gave them.
void CSceneMain::EnableModes()
{
    // A banner or button whose screen is not built yet stays greyed out.
    for (const ButtonTarget& mode : kModes)
        GetControl<CElement>(mode.control)->SetEnabled(IsSceneBuilt(mode.scene));
    GetControl<CElement>("btn_cloud")->SetEnabled(IsSceneBuilt("SceneCloudStorage"));
    // The leaderboard lives in the platform's game centre, when the platform has one.
    const CEntityMultiplayer* session = CGame(*GetKernel()).GetMultiplayer();
    GetControl<CElement>("btn_rank")->SetEnabled(session && session->GetGameKit());
}

// Builds the whole entrance as one action tree and runs it on the form: the banners side by side,
// the round buttons side by side after kBottomDelay, and a callback at the end. The helpers move
// the buttons to their starting places while the tree is being built, so they would stay there if
// it were not run.
void CSceneMain::OnLoadingFinished()
{
    if (!GetForm() || !m_actions)
        return;
    CKernel* kernel = GetKernel();
    kernel->PlaySound("sfx_conquest.wav");
    CUIAction* modes = nullptr;
    for (const Entrance& entrance : kModeEntrances)
        modes = Together(*m_actions, modes, ModeEntrance(entrance.control, entrance.duration));
    CUIAction* bottom = nullptr;
    for (const Entrance& entrance : kBottomEntrances)
        bottom = Together(*m_actions, bottom, BottomEntrance(entrance.control, entrance.duration));
    CUIAction* all = m_actions->CreateSpawn(modes, m_actions->CreateSequence(m_actions->CreateDelay(kBottomDelay), bottom));
    // The callback waits for the longer branch. The last banner is done at 0.8 + 0.06 = 0.86 s,
    // btn_language at 0.5 + 0.468 = 0.968 s, so m_fullyShown turns true after about 0.97 s.
    m_actions->CreateSequence(all, m_actions->CreateCallFunc([this] { m_fullyShown = true; }))->Run(GetForm());
    // Called after BottomEntrance has set btn_cloud's alpha to 1, because RefreshAccount leaves
    // the reminder alone while that alpha is 0.
    RefreshAccount();
    RefreshDailyReward();
    if (!m_notice.empty()) {
        LogInfo("the main menu tells the player: %s", m_notice.c_str());
        ShowMessageBox(kNoticeBox, "remind", m_notice.c_str(), true);
        // Cleared so the notice shows once, and only after both calls above have read its
        // characters.
        m_notice.clear();
    }
}

// Moves the banner to its container's right edge at once and returns the slide back, not yet
// started. The slide ends kModeOvershoot past home: for a home of 200 the banner comes to rest at
// 235.
CUIAction* CSceneMain::ModeEntrance(const char* id, float duration)
{
    CElement* button = GetControl<CElement>(id);
    CElement* container = button->GetParent();
    button->SetAlpha(1);
    button->ShowAllChildren();
    // Read before SetX moves the banner, and cut to a whole number: 200.7 becomes 200.
    const float home = static_cast<float>(static_cast<int>(button->GetX()));
    button->SetX(container->GetX() + container->GetWidth());
    CUIAction* slide = m_actions->CreateSequence(m_actions->CreateMoveX(duration, button->GetX(), home),
                                                 m_actions->CreateMoveX(kModeSettle, home, home + kModeOvershoot));
    // The ease spans slide and overshoot together, so the banner slows toward its final place
    // without a stop at home. The targeted action binds the motion to this banner, as the tree
    // itself runs on the form.
    return m_actions->CreateTargeted(button, m_actions->CreateEaseSineOut(static_cast<CUIActionInterval*>(slide)));
}

// Moves the button down by twice its container's height at once and returns the rise and the
// settling, not yet started. With home at 500 and a container 100 high it starts at 700, rises to
// 492 and settles at 500. It turns from 0 to 80 on the way up, then back to 60, where it rests.
CUIAction* CSceneMain::BottomEntrance(const char* id, float duration)
{
    constexpr float kRiseFactor = 1.6f;
    constexpr float kTurn = 80;
    constexpr float kAngle = 60;
    CElement* button = GetControl<CElement>(id);
    button->SetAlpha(1);
    button->ShowAllChildren();
    // Read before SetY, since both later steps are measured from it.
    const float home = button->GetY();
    button->SetY(home + 2 * button->GetParent()->GetHeight());
    CGUIActionManager& actions = *m_actions;
    CUIAction* rise = actions.CreateSpawn(actions.CreateMoveY(kRiseFactor * duration, button->GetY(), home - kBottomRise),
                                          actions.CreateRotate(kRiseFactor * duration, 0, kTurn));
    CUIAction* settle = actions.CreateSpawn(actions.CreateMoveY(duration, home - kBottomRise, home),
                                            actions.CreateRotate(duration, kTurn, kAngle));
    return actions.CreateTargeted(button, actions.CreateSequence(rise, settle));
}

// Returning true without closing anything keeps the menu open; the exit itself waits for the box's
// yes in GuiEvent_OnExitConfirmed.
bool CSceneMain::OnBack(CKernel*)
{
    ShowMessageBox(kExitBox, "exit", "exitgame", false);
    return true;
}

// Runs when loading ends and on each "BoundAccount" event. The label is updated every time; the
// reminder is touched only once btn_cloud has become visible.
void CSceneMain::RefreshAccount()
{
    if (!GetForm())
        return;
    const bool bound = IsAccountBound(GetKernel());
    if (auto* label = GetControl<CLabel>("lbl_bound")) {
        label->SetVisible(true);
        label->SetText(bound ? "bound_gamecenter" : "unbound_gamecenter");
    }
    CElement* cloud = GetControl<CElement>("btn_cloud");
    CElement* remind = GetControl<CElement>("img_cloudremind");
    if (!remind || cloud->GetAlpha() <= 0)
        return;
    // The old blink goes first, or each further refresh would add another one to the same image.
    if (m_actions)
        m_actions->RemoveActionsFromTarget(remind);
    // Only a cloud save that can be opened is worth a reminder.
    if (bound || !cloud->IsEnabled()) {
        remind->SetVisible(false);
        return;
    }
    remind->SetVisible(true);
    if (auto* image = dynamic_cast<CImage*>(remind))
        image->SetBlendMode(1);
    // One blink takes a second and repeats until the next refresh or a tap on btn_cloud removes
    // it. Without an action manager the reminder simply stays on.
    if (m_actions) {
        CUIActionInterval* blink = static_cast<CUIActionInterval*>(m_actions->CreateSequence(
            m_actions->CreateFade(0, kBlinkAlpha, false, kBlinkTime), m_actions->CreateFade(kBlinkAlpha, 0, false, kBlinkTime)));
        m_actions->CreateRepeatForever(blink)->Run(remind);
    }
}

// Runs on entry, again when loading ends and on "EventDailyRewardRefresh", and works out the
// button and its dot afresh each time.
void CSceneMain::RefreshDailyReward()
{
    if (!GetForm())
        return;
    CElement* button = GetControl<CElement>("btn_vip");
    if (!button)
        return;
    // Only the daily pack's owner sees the button; its dot says today's reward still waits.
    const auto* purchases = dynamic_cast<const CEntityPurchase*>(GetKernel()->GetEntity("Purchase"));
    const bool owner = purchases && purchases->HasDailyRewardProduct();
    button->SetVisible(owner);
    // The owner test has to come first: it is true only when there is a purchase record, so
    // purchases is not used while null.
    if (CElement* remind = button->FindChild("img_vipremind"))
        remind->SetVisible(owner && purchases->CanGetDailyReward());
}
