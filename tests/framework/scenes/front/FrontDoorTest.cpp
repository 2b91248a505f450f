// The front door, headless: the logo's timing and its way on, the main menu's entrance, buttons and
// exit, the options' live preview with OK and cancel, the language list and its switch, the tips.
// The game's own kernel on the built bundle, with sound on the null device and the GUI over a
// recording device; clicks and events are injected.
#include "framework/kernel/AudioEngine.h"
#include "framework/kernel/AudioSystem.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/IKeyboard.h"
#include "framework/kernel/IUrlOpener.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneEventRegistry.h"
#include "framework/scenes/base/KeyboardProvider.h"
#include "framework/scenes/front/LanguageTable.h"
#include "framework/scenes/front/SceneHelp.h"
#include "framework/scenes/front/SceneLanguage.h"
#include "framework/scenes/front/SceneLogo.h"
#include "framework/scenes/front/SceneMain.h"
#include "framework/scenes/front/SceneOption.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/Slider.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/framework/scenes/ScreenTestKernel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A fixed frame time for the logo, three times the default of Frame, so its phase takes the same
// steps in every run.
constexpr float kStep = 0.05f;

// Does nothing by itself. The counting is done by the factory in the logo's test; this class just
// gives the kernel a keyboard to hold.
class CCountingKeyboard : public IKeyboard {
public:
    void OpenKeyboard(CEditBox*) override {}
    void CloseKeyboard() override {}
};

// Sets up the global file access for a test, starts the kernel when it is first asked for and
// takes both down again. Its helpers look at the top scene, so after a change of screen the same
// call reaches the new one.
class FrontDoor : public testing::Test {
protected:
    FrontDoor()
    {
        // In place before the kernel, which reads the bundle through it. The writable folder is
        // the test's own, so settings saved in one test are not found by the next.
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
    }
    ~FrontDoor() override
    {
        // The kernel goes first, while the files are still there for it. The factory is then
        // cleared because it is global and may hold a reference to a counter in a test that has
        // ended.
        m_kernel.reset();
        SetKeyboardFactory(nullptr);
        rkFileUtils::SetInstance(nullptr);
    }

    // The kernel starts on first use, so a test can add a language to the bundle before.
    CKernel& Kernel()
    {
        // Whatever has to be in place when the kernel starts, such as another search path, must be
        // set up before the first call that leads here.
        if (!m_kernel)
            StartKernel();
        return *m_kernel;
    }
    void StartKernel()
    {
        // Without the systems that draw through GL; a tablet's layout (UI scale 1): 1600 x 900
        // design points.
        GamePlatformServices platform;
        platform.drawsThroughGL = false;
        platform.deviceId = [] { return std::string("front-door-test-device"); };
        // 750 pixels are laid out as 900 points, a factor of 1.2, which makes the 1334 pixels of
        // width the 1600 points the tests count on.
        m_kernel = StartScreenTestKernel(platform, 1334, 750);
    }

    CSceneBase* Open(const char* name)
    {
        CSceneBase* scene = Kernel().OpenScene(name, CVarSet());
        // A frame in which no time passes: the new screen is updated but its clocks stand still.
        // The logo's test needs this to find the picture still at alpha 0.
        Frame(0);
        return scene;
    }
    void Frame(float dt = 1.0f / 60) { Kernel().Update(dt); }
    // Rounds up to whole frames, so 0.3 seconds take at least 18 of them.
    void Frames(float seconds)
    {
        for (float done = 0; done < seconds; done += 1.0f / 60)
            Frame();
    }
    void FinishLoading()
    {
        // Gives up after 600 frames, ten seconds of game time, so a load that gets stuck ends in a
        // failed check and not in an endless loop.
        for (int frame = 0; frame < 600 && Kernel().IsLoading(); ++frame)
            Frame();
        // One more frame, so the scene that has just come up has been updated before a test looks
        // at it.
        Frame();
    }
    // The main menu as every road reaches it: through the loading screen.
    CSceneMain* OpenMenu()
    {
        Kernel().ShowLoading("SceneMain", CVarSet(), false);
        FinishLoading();
        return dynamic_cast<CSceneMain*>(Kernel().GetTopScene());
    }
    std::string TopName() { return Kernel().GetTopScene() ? Kernel().GetTopScene()->GetName() : ""; }
    // Null when there is no top scene, when it has no form, when the form has no such control or
    // when the control is of another type. It looks at the top scene alone, so a control on a
    // covered screen is not found.
    template <class T = CElement> T* Control(const std::string& id)
    {
        auto* screen = dynamic_cast<CSceneFormBase*>(Kernel().GetTopScene());
        CElement* form = screen ? screen->GetForm() : nullptr;
        return form ? dynamic_cast<T*>(form->FindChild(id)) : nullptr;
    }
    void Click(const std::string& id)
    {
        CElement* control = Control(id);
        ASSERT_NE(control, nullptr) << id;
        // Sends the notification straight to the control. No touch takes part, so it does not
        // matter where the control stands or whether it is still sliding in.
        control->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
    }
    // What the engine plays at, as opposed to the MusicVol and SoundVol settings kept in the
    // kernel. The option tests compare the two to tell a preview from a saved choice.
    int MusicVolume() const { return CAudioEngine::GetInstance()->GetMusicVolume(); }
    int SoundVolume() const { return CAudioEngine::GetInstance()->GetSoundVolume(); }
    // The folder belongs to this test alone, so if the file is there, something in the test wrote
    // it.
    bool SettingsWritten() const { return std::filesystem::exists(m_documents.File("settings.cfg")); }

    // Members are destroyed in reverse order, so the graphics device, declared first, outlives the
    // kernel that draws on it.
    RecordingGraphics m_graphics;
    TempDirectory m_documents;
    LogCapture m_log;
    std::unique_ptr<CKernel> m_kernel;
};

// Counts the fires of a scene event while it lives.
class CEventCounter {
public:
    explicit CEventCounter(const char* name) : m_name(name)
    {
        // Registered with its own address, which is handed back at each fire. The destructor takes
        // the entry out under the same name and address; left in, a later fire would write to an
        // object that is gone.
        CSceneEventRegistry::Instance().Register(name, Count, this);
    }
    ~CEventCounter() { CSceneEventRegistry::Instance().Unregister(m_name, this); }
    int fires = 0;

private:
    // Static, because the registry takes a plain function. The object to count for comes in as the
    // last argument.
    static void Count(CKernel*, const char*, intptr_t, void* self) { ++static_cast<CEventCounter*>(self)->fires; }
    // Keeps the pointer and not the text, so the name must outlive the counter; the tests pass
    // literals.
    const char* m_name = nullptr;
};

TEST_F(FrontDoor, TheFrontDoorScreensAreBuiltUnderTheirNames)
{
    struct Built {
        const char* name = nullptr;
        // A reference, because std::type_info cannot be copied. What typeid returns lasts until
        // the program ends.
        const std::type_info& type;
    };
    for (const Built& built : {Built{"SceneLogo", typeid(CSceneLogo)}, Built{"SceneMain", typeid(CSceneMain)},
                               Built{"SceneOption", typeid(CSceneOption)},
                               Built{"SceneLanguage", typeid(CSceneLanguage)}, Built{"SceneHelp", typeid(CSceneHelp)}}) {
        CSceneBase* scene = Open(built.name);
        ASSERT_NE(scene, nullptr) << built.name;
        // Compares the exact type of the object. A dynamic_cast would also accept a class derived
        // from the expected one.
        EXPECT_EQ(typeid(*scene), built.type) << built.name;
        EXPECT_EQ(scene->GetName(), built.name);
    }
}

TEST(LanguageTable, PicturesFollowTheLanguageButTurkishShowsTheEnglishTitle)
{
    struct Case {
        const char* code = nullptr;
        const char* suffix = nullptr; // null: not a language of the table
        const char* title = nullptr;
    };
    // The suffix and the picture follow different rules: TW has the suffix zht but its picture is
    // named by the code. Turkish is in the table and still gets the English title, while pt has no
    // row and gets a name made from its code.
    for (const Case& c : {Case{"en", "en", "image/tex_title_hd_en.png"}, Case{"TW", "zht", "image/tex_title_hd_TW.png"},
                          Case{"tr", "tr", "image/tex_title_hd_en.png"}, Case{"pt", nullptr, "image/tex_title_hd_pt.png"}}) {
        const LanguageRow* row = FindLanguageRow(c.code);
        // A missing row and an expected null both become the text none, so the two can be compared
        // as strings.
        EXPECT_EQ(row ? std::string(row->suffix) : "none", c.suffix ? c.suffix : "none") << c.code;
        EXPECT_EQ(TitlePicture(c.code), c.title);
    }
}

// The logo ------------------------------------------------------------------------------------

TEST_F(FrontDoor, TheLogoFadesInInstallsAKeyboardAndLeavesForTheMenuWhenItsTimeIsUp)
{
    int keyboards = 0;
    SetKeyboardFactory([&keyboards] {
        ++keyboards;
        return std::make_unique<CCountingKeyboard>();
    });
    // Set before the logo opens, so the fade alone decides when it leaves. The next test leaves it
    // out.
    Kernel().SetInt("CheckPassed", 1);
    auto* logo = dynamic_cast<CSceneLogo*>(Open("SceneLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(keyboards, 1);
    EXPECT_NE(Kernel().GetKeyboard(), nullptr);
    auto* image = Control<CImage>("img_logo");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetAlpha(), 0);

    // 1000 x sin(0.035 x (pi / 2) / 1.5) = 36.6: the logo shows at 36 / 255 after one frame.
    Frame(kStep);
    // The phase runs down from 1.5 at 0.7 of the frame time: 0.05 x 0.7 = 0.035, which leaves
    // 1.465.
    EXPECT_NEAR(logo->GetFadeTime(), 1.465f, 1e-5f);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 36.0f / 255);
    // 42 frames of 0.05 s leave 0.03 s of the phase; the 43rd ends it (about 2.14 s in all).
    for (int frame = 2; frame <= 42; ++frame)
        Frame(kStep);
    // Held at full since long before: at frame 8, 1000 x sin(0.28 x (pi / 2) / 1.5) is 289 and
    // already past 255.
    EXPECT_FLOAT_EQ(image->GetAlpha(), 1.0f);
    EXPECT_FALSE(Kernel().IsLoading());
    Frame(kStep);
    EXPECT_TRUE(Kernel().IsLoading()) << "the menu is asked for";
    EXPECT_NE(Kernel().GetEntity("Resource"), nullptr) << "the battle pictures are loaded on the way";
    FinishLoading();
    EXPECT_EQ(TopName(), "SceneMain");
    EXPECT_EQ(Kernel().GetSceneList().size(), 1u) << "the logo went with the loading screen";

    // A logo opened again (after a cloud download) installs a keyboard of its own.
    Open("SceneLogo");
    EXPECT_EQ(keyboards, 2);
}

TEST_F(FrontDoor, TheLogoWaitsForTheStartUpCheckAndIgnoresTheBackKey)
{
    auto* logo = dynamic_cast<CSceneLogo*>(Open("SceneLogo"));
    ASSERT_NE(logo, nullptr);
    // Five seconds, more than twice the length of the fade, so only the missing check can still
    // hold the logo back.
    for (int frame = 0; frame < 100; ++frame)
        Frame(kStep);
    EXPECT_TRUE(logo->IsWaiting());
    EXPECT_FALSE(Kernel().IsLoading());
    // Called directly. The frame after it gives a wrongly requested change of scene the chance to
    // show.
    logo->OnBack(&Kernel());
    Frame();
    EXPECT_EQ(TopName(), "SceneLogo");

    Kernel().SetInt("CheckPassed", 1);
    // One ordinary frame is enough, as the fade ended long ago and the logo was waiting for
    // nothing but the check.
    Frame();
    EXPECT_FALSE(logo->IsWaiting());
    EXPECT_TRUE(Kernel().IsLoading()) << "leaves at the first update that sees the check passed";
}

TEST_F(FrontDoor, TheLogoStartsTheTestBattleInsteadOfTheMenuInBattleModeFive)
{
    Kernel().SetInt("CheckPassed", 1);
    Kernel().SetInt("BattleMode", 5);
    Open("SceneLogo");
    // 2.5 seconds, past the fade's 2.14, so the loading has been asked for by the time the checks
    // run.
    for (int frame = 0; frame < 50; ++frame)
        Frame(kStep);
    // A new test battle is asked for: the loading screen switches to the battle screen, never to
    // the menu, and the game's kernel plays it.
    EXPECT_EQ(Kernel().QueryInt("NewGame"), 1);
    EXPECT_TRUE(Kernel().IsLoading());
    // A second capture that begins here, so the last check looks at messages from the loading of
    // the battle and not at earlier ones.
    LogCapture log;
    for (int frame = 0; frame < 600 && Kernel().IsLoading(); ++frame)
        Frame(kStep);
    EXPECT_EQ(TopName(), "SceneBattle");
    EXPECT_FALSE(log.Reported("cannot be played"));
}

// The main menu -------------------------------------------------------------------------------

TEST_F(FrontDoor, TheMenuFillsTheScreenAndGreysOutWhatIsNotBuilt)
{
    ASSERT_NE(OpenMenu(), nullptr);
    // 1600 x 900: the 2048 x 1422 picture is 1600 x 1110.9 and loses 80 % of its excess at the top.
    CElement* background = Control("img_background");
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->GetWidth(), 1600);
    // 1422 x 1600 / 2048 = 1110.94. That is 210.94 more than the screen's height, and 80 % of it
    // is the 168.75 of the negative top margin.
    EXPECT_NEAR(background->GetHeight(), 1110.94f, 0.01f);
    EXPECT_NEAR(background->GetMargin().top, -168.75f, 0.01f);
    EXPECT_FLOAT_EQ(background->GetMargin().left, 0);

    EXPECT_FALSE(Control("btn_rank")->IsEnabled()) << "no game centre in this kernel";
    for (const char* open :
         {"btn_campaign", "btn_conquest", "btn_empire", "btn_multiplayer", "btn_option", "btn_help", "btn_language",
          "btn_homepage", "btn_cloud"})
        EXPECT_TRUE(Control(open)->IsEnabled()) << open;
    EXPECT_FALSE(Control("btn_vip")->IsVisible()) << "nobody owns the daily reward";
    EXPECT_TRUE(Control("img_cloudremind")->IsVisible()) << "the cloud save opens and no account is bound";
    EXPECT_EQ(Control("lbl_bound")->GetText(), Kernel().GetText("unbound_gamecenter"));
    EXPECT_EQ(Kernel().GetAudioSystem()->GetCurrentMusic(), "audio/begin.mp3");
}

// A resized window: the picture covers the new screen, keeping its aspect, and the banners narrow
// on a screen twice as wide as high and widen again after.
TEST_F(FrontDoor, TheMenuFollowsAResizedWindow)
{
    ASSERT_NE(OpenMenu(), nullptr);
    // Measured on the first layout instead of written as a number, so the later sizes are compared
    // with what the bundle really gives.
    const float layoutWidth = Control("btn_campaign")->GetWidth();
    struct Case {
        int width = 0, height = 0;
        float bannerWidth = 0;
    };
    // 1280 x 480 is laid out 2400 x 900; 700 x 800 is 1200 x 1371.
    for (const Case& c : {Case{1280, 480, 350}, Case{700, 800, layoutWidth}, Case{1334, 750, layoutWidth}}) {
        // The same menu goes through the three sizes in turn. The wide one comes first, so the
        // other two also show that the narrowed banners get their width back.
        Kernel().Resize(c.width, c.height);
        Frame();
        const KernelSize screen = Kernel().GetResourceSize();
        const CElement* background = Control("img_background");
        ASSERT_NE(background, nullptr);
        const GuiThickness& margin = background->GetMargin();
        EXPECT_LE(margin.left, 0) << c.width << "x" << c.height;
        EXPECT_LE(margin.top, 0) << c.width << "x" << c.height;
        // The margin is zero or negative, so the sum is where the picture's far edge lies, and it
        // must reach the edge of the screen. For the height at 1600 x 900 that is 1110.94 - 168.75
        // = 942.19, which covers 900.
        EXPECT_GE(background->GetWidth() + margin.left, static_cast<float>(screen.width)) << c.width;
        EXPECT_GE(background->GetHeight() + margin.top, static_cast<float>(screen.height)) << c.height;
        EXPECT_NEAR(background->GetWidth() / background->GetHeight(),
                    CSceneMain::kBackgroundWidth / CSceneMain::kBackgroundHeight, 0.01f);
        for (const char* mode : {"btn_campaign", "btn_conquest", "btn_empire", "btn_multiplayer"})
            EXPECT_FLOAT_EQ(Control(mode)->GetWidth(), c.bannerWidth) << mode << " at " << c.width;
    }
}

TEST_F(FrontDoor, TheBannersSlideInAndTheButtonsRiseHalfASecondLater)
{
    CSceneMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    CElement* banner = Control("btn_multiplayer");
    CElement* button = Control("btn_option");
    // GetX is where the control stands now, GetArrangedX where the layout put it. The difference
    // is what is left of the slide.
    EXPECT_GT(banner->GetX(), banner->GetArrangedX() + 100) << "comes from beyond the right edge";
    // Still within the half second the round buttons wait, so they must be well below their
    // places.
    Frames(0.3f);
    EXPECT_GT(button->GetY(), button->GetArrangedY() + 50) << "the round buttons wait";
    EXPECT_FALSE(menu->IsFullyShown());
    // 1.3 seconds in all, after which both movements must be over.
    Frames(1.0f);
    EXPECT_TRUE(menu->IsFullyShown());
    // The banners come to rest 35 to the right of their place cut to a whole number, so 1200.6
    // ends at 1235. The round buttons below end exactly on theirs.
    for (const char* id : {"btn_campaign", "btn_conquest", "btn_empire", "btn_multiplayer"})
        EXPECT_FLOAT_EQ(Control(id)->GetX(), static_cast<float>(static_cast<int>(Control(id)->GetArrangedX())) + 35) << id;
    for (const char* id : {"btn_language", "btn_option", "btn_help", "btn_homepage", "btn_cloud", "btn_rank"})
        EXPECT_FLOAT_EQ(Control(id)->GetY(), Control(id)->GetArrangedY()) << id;
}

TEST_F(FrontDoor, TheMenusButtonsOpenTheirPopUpsOverIt)
{
    ASSERT_NE(OpenMenu(), nullptr);
    Click("btn_option");
    EXPECT_EQ(TopName(), "SceneOption");
    Click("inner_winbtn_close");
    EXPECT_EQ(TopName(), "SceneMain");
    Click("btn_help");
    EXPECT_EQ(TopName(), "SceneHelp");
    Click("inner_winbtn_close");
    EXPECT_EQ(TopName(), "SceneMain");
    Click("btn_language");
    EXPECT_EQ(TopName(), "SceneLanguage");
    // The language list is still open: it lies over the menu as a second scene and has not
    // replaced it.
    EXPECT_EQ(Kernel().GetSceneList().size(), 2u);
}

// An opener that answers as told and keeps what it was asked.
class CAnsweringUrlOpener : public IUrlOpener {
public:
    // The list is held by reference, because the kernel owns the opener and the test could not ask
    // it afterwards. The list must be alive whenever a page is opened.
    CAnsweringUrlOpener(bool answer, std::vector<std::string>& opened) : m_answer(answer), m_opened(opened) {}
    bool OpenURL(const char* address) override
    {
        m_opened.emplace_back(address);
        return m_answer;
    }

private:
    bool m_answer = false;
    std::vector<std::string>& m_opened;
};

TEST_F(FrontDoor, TheHomepageButtonOpensTheHomepageOrTellsThePlayerWhereItIs)
{
    ASSERT_NE(OpenMenu(), nullptr);
    std::vector<std::string> opened;
    Kernel().SetUrlOpener(std::make_unique<CAnsweringUrlOpener>(true, opened));
    Click("btn_homepage");
    EXPECT_THAT(opened, testing::ElementsAre(CSceneMain::kHomepage));
    EXPECT_EQ(TopName(), "SceneMain") << "an opened page needs no word";

    // Replaces the first opener but writes to the same list. This one reports failure, and that
    // answer is what brings up the message box.
    Kernel().SetUrlOpener(std::make_unique<CAnsweringUrlOpener>(false, opened));
    Click("btn_homepage");
    ASSERT_EQ(TopName(), "SceneMessageBox") << "the player is told";
    EXPECT_THAT(Control<CLabel>("lbl_info")->GetString(), testing::HasSubstr(CSceneMain::kHomepage));
    Click("btn_confirm");
    EXPECT_EQ(TopName(), "SceneMain");
    EXPECT_FALSE(Kernel().IsExitRequested()) << "the box's OK is not the exit box's yes";
}

// One way of answering the exit question, with the result it must have.
struct ExitCase {
    const char* name = nullptr;
    const char* answer = nullptr;
    int boxIdAtAnswer = 0; // 0: as the box set it
    bool exits = false;
};

// Google Test finds this by its signature and prints the case's name in its messages; without it
// the bytes of the struct would be shown.
void PrintTo(const ExitCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuExit : public FrontDoor, public testing::WithParamInterface<ExitCase> {};

TEST_P(MenuExit, BackAsksAndOnlyAYesToTheExitBoxEndsTheGame)
{
    const ExitCase& c = GetParam();
    CSceneMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->OnBack(&Kernel());
    Frame();
    ASSERT_EQ(TopName(), "SceneMessageBox");
    // The id tells the menu which question an answer belongs to; 1 is the one for leaving the
    // game.
    EXPECT_EQ(Kernel().QueryInt("MsgBoxId"), 1);
    // Changes the id while the box is open, so the same confirm button now seems to answer a
    // different question and must not end the game.
    if (c.boxIdAtAnswer)
        Kernel().SetInt("MsgBoxId", c.boxIdAtAnswer);
    Click(c.answer);
    EXPECT_EQ(Kernel().IsExitRequested(), c.exits);
    EXPECT_EQ(TopName(), "SceneMain") << "the menu stays until the shell ends the game";
}

// The names become part of the test names, in which Google Test accepts just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MenuExit,
                         testing::Values(ExitCase{"Yes", "btn_confirm", 0, true},
                                         ExitCase{"No", "btn_cancel", 0, false},
                                         ExitCase{"YesToAnotherBox", "btn_confirm", 2, false}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST_F(FrontDoor, ALanguageChangeRebuildsTheMenuThroughTheLoadingScreen)
{
    CSceneMain* first = OpenMenu();
    ASSERT_NE(first, nullptr);
    // Fired by hand, so the menu's reaction is tested without the language screen. The old menu is
    // replaced during the loading, so the pointer to it must not be used after this.
    Kernel().FireEvent("LanguageChanged", 0);
    EXPECT_TRUE(Kernel().IsLoading());
    FinishLoading();
    EXPECT_EQ(TopName(), "SceneMain");
    EXPECT_EQ(Kernel().GetSceneList().size(), 1u);
}

// Options -------------------------------------------------------------------------------------

TEST_F(FrontDoor, OptionsPreviewTheVolumesAtOnceAndOKKeepsThemInTheSettingsFile)
{
    Open("SceneOption");
    auto* music = Control<CSlider>("sld_music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetValue(), 80);
    EXPECT_EQ(Control<CProgressBar>("prog_sfx")->GetValue(), 80);

    // A drag to 37.8 snaps to 37, for the slider, its bar and the music at once.
    music->SetValue(37.8f);
    music->Notify(GUI_NOTIFY_VALUE_CHANGED, 0);
    EXPECT_EQ(music->GetValue(), 37);
    EXPECT_EQ(Control<CProgressBar>("prog_music")->GetValue(), 37);
    EXPECT_EQ(MusicVolume(), 37);
    Click("btn_soundmin");
    EXPECT_EQ(SoundVolume(), 0);
    EXPECT_EQ(Control<CSlider>("sld_sfx")->GetValue(), 0);
    // The engine already plays at 37 while the setting still has the old 80, which is what allows
    // a cancel to go back.
    EXPECT_EQ(Kernel().QueryInt("MusicVol"), 80) << "kept only by OK";
    EXPECT_FALSE(SettingsWritten());

    Click("btn_ok");
    EXPECT_NE(TopName(), "SceneOption");
    EXPECT_EQ(Kernel().QueryInt("MusicVol"), 37);
    EXPECT_EQ(Kernel().QueryInt("SoundVol"), 0);
    ASSERT_TRUE(SettingsWritten());
    // A fresh kernel with nothing but the property entity. It shares no memory with the first one,
    // so the values can only come from the file in the writable folder.
    CKernelRegistration registration;
    registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
    CKernel next(registration);
    EXPECT_EQ(next.QueryInt("MusicVol"), 37) << "the next run reads the saved volume";
    EXPECT_EQ(next.QueryInt("SoundVol"), 0);
}

// The parameter picks the way out: true for the close button, false for the back action. Both must
// undo the same changes.
class OptionsCancel : public FrontDoor, public testing::WithParamInterface<bool> {};

TEST_P(OptionsCancel, CloseAndBackPutTheVolumesAndTheGridBackAndWriteNothing)
{
    // The grid has to be on at the start, or the click further down would switch it on and the
    // checks would be the wrong way round.
    ASSERT_TRUE(Kernel().TestPropBit("ToggleFlag", 0));
    auto* options = dynamic_cast<CSceneOption*>(Open("SceneOption"));
    ASSERT_NE(options, nullptr);
    Click("btn_musicmax");
    Click("btn_soundmin");
    Click("btn_showgrid");
    EXPECT_EQ(MusicVolume(), 100);
    EXPECT_FALSE(Kernel().TestPropBit("ToggleFlag", 0)) << "the grid goes at once";
    EXPECT_FALSE(Control("img_checked")->IsVisible());
    // Raised as well, so that the check for a speed of 1 at the end shows it is dropped along with
    // the volumes and the grid.
    Click("btn_speed_max");

    if (GetParam())
        Click("inner_winbtn_close");
    else
        options->OnBack(&Kernel());
    Frame();
    EXPECT_EQ(Kernel().FindScene("SceneOption"), nullptr);
    EXPECT_EQ(MusicVolume(), 80);
    EXPECT_EQ(SoundVolume(), 80);
    EXPECT_TRUE(Kernel().TestPropBit("ToggleFlag", 0));
    EXPECT_EQ(Kernel().QueryInt("GameSpeed"), 1);
    EXPECT_FALSE(SettingsWritten());
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsCancel, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "CloseButton" : "BackAction";
                         });

// A speed to begin with, the button to press and the speed expected on the screen and, after OK,
// in the settings.
struct SpeedCase {
    const char* name = nullptr;
    int start = 0;
    const char* button = nullptr;
    int speed = 0;
};

void PrintTo(const SpeedCase& c, std::ostream* os)
{
    *os << c.name;
}

class OptionsSpeed : public FrontDoor, public testing::WithParamInterface<SpeedCase> {};

TEST_P(OptionsSpeed, TheSpeedStaysWithinOneToFiveAndOKKeepsIt)
{
    const SpeedCase& c = GetParam();
    // Set before the screen opens, so that the screen starts from this speed.
    Kernel().SetInt("GameSpeed", c.start);
    auto* options = dynamic_cast<CSceneOption*>(Open("SceneOption"));
    ASSERT_NE(options, nullptr);
    Click(c.button);
    EXPECT_EQ(options->GetSpeed(), c.speed);
    // The bar: a filled cell for each step of the speed.
    for (int cell = 1; cell <= 5; ++cell) {
        // A filled cell has a sprite in slot 0 and an empty one has none: at speed 3 cells 1 to 3
        // have one, 4 and 5 do not.
        auto* button = Control<CButton>("btn_" + std::to_string(cell));
        EXPECT_EQ(button->GetSprite(0) != nullptr, cell <= c.speed) << "cell " << cell;
    }
    Click("btn_ok");
    EXPECT_EQ(Kernel().QueryInt("GameSpeed"), c.speed) << "kept even though no volume changed";
}

// Both ends are pressed once more at their limit and must stay there. In the last case btn_3 goes
// from 1 to 3 at once, by its own number and not by a step.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsSpeed,
                         testing::Values(SpeedCase{"NotBelowOne", 1, "btn_speed_min", 1},
                                         SpeedCase{"NotAboveFive", 5, "btn_speed_max", 5},
                                         SpeedCase{"Down", 3, "btn_speed_min", 2},
                                         SpeedCase{"Up", 4, "btn_speed_max", 5},
                                         SpeedCase{"Directly", 1, "btn_3", 3}),
                         [](const testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

// Language ------------------------------------------------------------------------------------

TEST_F(FrontDoor, TheLanguageListHasWhatTheBundleHasAndOKOnTheSameOneChangesNothing)
{
    // Created before the screen, so a change announced while it opens would be counted too.
    CEventCounter changes("LanguageChanged");
    auto* language = dynamic_cast<CSceneLanguage*>(Open("SceneLanguage"));
    ASSERT_NE(language, nullptr);
    // The list follows the text files that are found, and the bundle has just the English one.
    EXPECT_THAT(language->GetListed(), testing::ElementsAre("en"));
    auto* rows = Control<CRepeater>("rpt_language");
    ASSERT_EQ(rows->GetItemCount(), 1);
    EXPECT_TRUE(rows->GetItem(0)->FindChild("img_selected")->IsVisible());
    Click("btn_ok");
    EXPECT_EQ(Kernel().FindScene("SceneLanguage"), nullptr);
    EXPECT_EQ(changes.fires, 0);
    EXPECT_STREQ(Kernel().QueryString("Language"), "en");
}

TEST_F(FrontDoor, AnotherLanguageMovesTheMarkAndOnOKSwitchesTheTextsAndTellsTheMenu)
{
    // A second language beside the shipped English, from a folder searched first.
    TempDirectory turkish;
    turkish.Write("stringtable_tr.ini", "ok=Tamam\n");
    // Comes before the first Open, which starts the kernel. The folder must last until the end of
    // the test, since the texts are read from it when the language is switched.
    rkFileUtils::GetInstance()->AddSearchPath(turkish.Path());
    CEventCounter changes("LanguageChanged");
    auto* language = dynamic_cast<CSceneLanguage*>(Open("SceneLanguage"));
    ASSERT_NE(language, nullptr);
    ASSERT_THAT(language->GetListed(), testing::ElementsAre("en", "tr"));
    auto* rows = Control<CRepeater>("rpt_language");
    // Rows are in the order of the list, so row 1 is tr. The click goes to the button inside the
    // row, found through the row because each row has one of that name.
    rows->GetItem(1)->FindChild("btn_lang")->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(language->GetSelected(), "tr");
    EXPECT_FALSE(rows->GetItem(0)->FindChild("img_selected")->IsVisible());
    EXPECT_TRUE(rows->GetItem(1)->FindChild("img_selected")->IsVisible());

    // Closed: nothing changed.
    Click("inner_winbtn_close");
    EXPECT_STREQ(Kernel().QueryString("Language"), "en");
    EXPECT_EQ(changes.fires, 0);

    // Opened afresh, so tr has to be picked again; the choice made before the closing was dropped
    // with the screen.
    Open("SceneLanguage");
    Control<CRepeater>("rpt_language")->GetItem(1)->FindChild("btn_lang")->Notify(GUI_NOTIFY_CLICK, 0);
    Click("btn_ok");
    EXPECT_STREQ(Kernel().QueryString("Language"), "tr");
    EXPECT_STREQ(Kernel().GetText("ok"), "Tamam");
    // Exactly one for the whole test: the list that was closed added none.
    EXPECT_EQ(changes.fires, 1);
}

// Tips ----------------------------------------------------------------------------------------

TEST_F(FrontDoor, TheTipsListHasTwentyTwoNumberedRowsEverySecondOnABand)
{
    Open("SceneHelp");
    auto* tips = Control<CRepeater>("rpt_tips");
    ASSERT_NE(tips, nullptr);
    ASSERT_EQ(tips->GetItemCount(), 22);
    // Rows count from 0 and tips from 1: row 0 shows the number 1. and the text tips_1.
    for (int index = 0; index < 22; ++index) {
        CElement* row = tips->GetItem(index);
        const std::string number = std::to_string(index + 1);
        EXPECT_EQ(dynamic_cast<CLabel*>(row->FindChild("lbl_tips_num"))->GetString(), number + ".");
        EXPECT_EQ(row->FindChild("lbl_tips")->GetText(), Kernel().GetText(("tips_" + number).c_str()));
        // Odd rows have the band, which makes it the tips with even numbers, 2 to 22, eleven in
        // all.
        EXPECT_EQ(row->FindChild("img_bg")->IsVisible(), index % 2 == 1) << "row " << number;
    }
    Click("inner_winbtn_close");
    EXPECT_EQ(Kernel().FindScene("SceneHelp"), nullptr);
}

} // namespace
