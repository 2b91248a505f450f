/*
 * Builds kernels from GameKernelRegistration and checks which systems and entities they get, what
 * Init loads, and what pausing and shutting down do. The fixture first points the global file
 * utilities at the data folder and a temporary documents folder; a test that needs the packed
 * bundle swaps them again before it builds its kernel. Most tests then initialise the kernel and
 * look systems or entities up by name, casting them to the expected class. The device's country,
 * the nearby session settings and the server address are tested by setting environment variables
 * before the code reads them.
 */
#include "platform/linux/game/GameKernel.h"

#include "core/text/rkFontManager.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/AdSystem.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/game/assembly/GameAssembly.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/TextSystem.h"
#include "framework/online/net/NetworkSystem.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/PurchaseRecordFile.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityHeadquarters.h"
#include "gui/layout/ControlFactory.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "platform/linux/nearby/rkMultipeerManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The order in which the game registers its systems; the built ones must keep it.
const std::vector<std::string> kSystemOrder = {
    "AudioSystem", "DataSystem", "RenderSystem", "TextSystem", "GUISystem", "MotionSystem", "SceneManager",
    "GameSystem",  "Network",    "TimerSystem",  "UserSystem", "IAPSystem", "SandboxStore", "AdSystem"};

// Tells whether the names appear in the same relative order as in kSystemOrder; systems may be
// left out, and an empty list passes.
bool KeepsTheOrder(const std::vector<std::string>& names)
{
    auto position = kSystemOrder.begin();
    for (const std::string& name : names) {
        // The search starts at the previous match, so a name that belongs earlier is not found.
        // For TextSystem followed by DataSystem it starts at index 3, misses DataSystem at index 1
        // and ends with false. An unknown name fails the same way.
        position = std::find(position, kSystemOrder.end(), name);
        if (position == kSystemOrder.end())
            return false;
    }
    return true;
}

class GameKernelTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so the temporary folder already exists when
    // its path is taken. Kernels are made later, in the test bodies, and so find the file
    // utilities in place.
    GameKernelTest()
    {
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_DATA_DIR, m_documents.Path()}));
    }
    // The global instance is dropped here, before m_documents is destroyed, so no file utilities
    // outlive the folder they point to. The test's own kernels are already gone by then.
    ~GameKernelTest() override { rkFileUtils::SetInstance(nullptr); }

    TempDirectory m_documents;
};

TEST_F(GameKernelTest, RegistersWhatIsBuiltInTheGamesOrderAndRunsHeadless)
{
    CKernel kernel(GameKernelRegistration("NZ"));
    EXPECT_TRUE(KeepsTheOrder(kernel.GetSystemNames()));
    EXPECT_THAT(kernel.GetSystemNames(), testing::Contains("TimerSystem"));
    EXPECT_THAT(kernel.GetSystemNames(), testing::Contains("IAPSystem"));
    EXPECT_NE(CDataSystem::FromKernel(kernel), nullptr);
    EXPECT_THAT(kernel.GetEntityNames(), testing::ElementsAre("Property", "Camera", "WarReport"));
    EXPECT_STREQ(kernel.QueryString("CountryCode"), "NZ");

    // Capturing has to begin before Init, or a message logged during start-up would be missed and
    // the check below would prove nothing.
    LogCapture capture;
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    EXPECT_FALSE(capture.Reported("cannot open the screen")) << "the headless game asks for no screen";
    for (int frame = 0; frame < 10; ++frame) {
        kernel.Update(1.0f / 60.0f);
        kernel.Render();
    }
    kernel.Shutdown();
    // Shutdown takes the systems out of the kernel, so a pointer obtained from GetSystem must not
    // be used after it.
    EXPECT_THAT(kernel.GetSystemNames(), testing::IsEmpty());
}

// The window's kernel adds the three systems that draw, in their places; the headless one has none.
TEST_F(GameKernelTest, TheWindowedKernelAddsTheDrawingSystemsInTheGamesOrder)
{
    const std::vector<std::string> drawing = {"RenderSystem", "GUISystem", "MotionSystem"};
    // Init is not called on either kernel in this test: construction from the registration is
    // enough to settle which systems are present.
    CKernel windowed(GameKernelRegistration("NZ", true));
    EXPECT_TRUE(KeepsTheOrder(windowed.GetSystemNames()));
    for (const std::string& name : drawing)
        EXPECT_THAT(windowed.GetSystemNames(), testing::Contains(name));
    EXPECT_NE(windowed.GetGuiSystem(), nullptr);
    // Layouts may place the animated troops.
    for (const char* tag : {"MotionalSoldier", "MotionalArmy"})
        EXPECT_TRUE(CControlFactory::Instance().IsRegistered(tag)) << tag;
    windowed.Shutdown();
    CKernel headless(GameKernelRegistration("NZ"));
    for (const std::string& name : drawing)
        EXPECT_THAT(headless.GetSystemNames(), testing::Not(testing::Contains(name)));
    EXPECT_EQ(headless.GetGuiSystem(), nullptr);
}

// The screens' tests run the game's own kernel over a recording device: the GUI and the screens
// stay, the systems that draw through GL go.
TEST_F(GameKernelTest, AWindowedKernelWithoutGLKeepsTheGUIAndTheScreens)
{
    // Being windowed and drawing through GL are separate choices. With the first on and the second
    // off, GUISystem stays while RenderSystem and MotionSystem are left out.
    GamePlatformServices platform;
    platform.windowed = true;
    platform.drawsThroughGL = false;
    platform.opensLogo = false;
    CKernel kernel(GameKernelRegistration(platform));
    EXPECT_TRUE(KeepsTheOrder(kernel.GetSystemNames()));
    for (const char* name : {"GUISystem", "SceneManager", "GameSystem"})
        EXPECT_THAT(kernel.GetSystemNames(), testing::Contains(name));
    for (const char* name : {"RenderSystem", "MotionSystem"})
        EXPECT_THAT(kernel.GetSystemNames(), testing::Not(testing::Contains(name)));
    EXPECT_NE(kernel.GetGuiSystem(), nullptr);
}

// A finished battle's report joins the earlier ones only if they were read first.
TEST_F(GameKernelTest, StartUpLoadsTheWarReportsOfEarlierBattles)
{
    {
        // The earlier report is finished and its object destroyed before the kernel exists, so the
        // one report counted after Init has to come from what FinishReport stored. Its first
        // argument, 120, is the score read back below.
        CEntityWarReport earlier;
        earlier.AddAction(3, 1, 2, 7);
        ASSERT_TRUE(earlier.FinishReport(120, 1, 2));
    }
    CKernel kernel(GameKernelRegistration(""));
    LogCapture capture;
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    // The cast gives null both for a missing entity and for one of another class, so the assertion
    // after it covers both.
    const auto* reports = dynamic_cast<const CEntityWarReport*>(kernel.GetEntity("WarReport"));
    ASSERT_NE(reports, nullptr);
    // This stops the test unless there is exactly one report, which keeps the access to report 0
    // below within range.
    ASSERT_EQ(reports->GetReportCount(), 1);
    EXPECT_EQ(reports->GetReport(0)->GetSummary().score, 120);
    EXPECT_FALSE(capture.Reported("war reports"));
    kernel.Shutdown();
}

TEST_F(GameKernelTest, TheShippedTextsStartInEnglishAndTheAdServiceStaysHidden)
{
    CKernel kernel(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    EXPECT_TRUE(kernel.IsLanguage("en"));
    auto* ads = dynamic_cast<CAdSystem*>(kernel.GetSystem("AdSystem"));
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->IsAdEnabled());
    EXPECT_FALSE(ads->IsAdReady());
    // Asking for an ad while none is ready must not use up a view, so the count is read after the
    // call.
    ads->ShowAd("hq");
    EXPECT_EQ(ads->GetViewsLeft(), 4) << "no video is ever shown on this platform";
}

TEST_F(GameKernelTest, TheTextSystemRunsTheFontManagerOnTheShippedFonts)
{
    // A second language beside the shipped English, from a folder searched first.
    TempDirectory turkish;
    turkish.Write("stringtable_tr.ini", "play=Oyna\n");
    rkFileUtils::GetInstance()->AddSearchPath(turkish.Path());
    // The font manager is a single instance that outlives the kernels. That is why it can still be
    // asked for a description after Shutdown, and why the second kernel has to load its own
    // descriptions into it.
    rkFontManager& fonts = rkFontManager::GetInstance();
    {
        CKernel kernel(GameKernelRegistration(""));
        // The screen values passed to Init select the font descriptions. This call gives
        // font_text_1 a size of 44, while the 1334 by 750 call with scale 1 further down gives the
        // same name a size of 10.
        kernel.Init(2048, 1536, 0, 3, nullptr, 2.0f);
        EXPECT_EQ(fonts.GetLanguage(), "en");
        const rkFontDesc* text = fonts.GetFontDesc("font_text_1");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->size, 44.0f) << "a high-resolution tablet gets the PAD/HD descriptions";
        EXPECT_EQ(fonts.GetSysFontName("system"), "DejaVu Sans");

        // Changing the language on the text system must reach the font manager too; the test never
        // sets it there directly.
        kernel.GetTextSystem()->SetLanguage("tr");
        EXPECT_EQ(fonts.GetLanguage(), "tr");
        kernel.Shutdown();
        EXPECT_EQ(fonts.GetFontDesc("font_text_1"), nullptr) << "the descriptions go with the text system";
    }
    CKernel phone(GameKernelRegistration(""));
    phone.Init(1334, 750, 0, 0, nullptr, 1.0f);
    ASSERT_NE(fonts.GetFontDesc("font_text_1"), nullptr);
    EXPECT_EQ(fonts.GetFontDesc("font_text_1")->size, 10.0f) << "a standard phone gets PHONE/SD";
}

TEST_F(GameKernelTest, TheGameLoadsEverySettingsTableOfThePackedBundle)
{
    // Replaces the fixture's data folder with the packed bundle but keeps the same documents
    // folder. This has to come before Init, which reads the tables through the current file
    // utilities.
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
    LogCapture log;
    CKernel kernel(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    const CDataSystem* data = CDataSystem::FromKernel(kernel);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsLoaded());
    // An empty report means that no table had a problem; otherwise its text is printed with the
    // failure.
    EXPECT_TRUE(data->GetLoadReport().Empty()) << data->GetLoadReport().Text();
    EXPECT_NE(data->GetMapDef(1), nullptr);
    EXPECT_EQ(data->GetFortificationSettings().size(), 4u);
    EXPECT_FALSE(log.Reported("ch_battle.bin")) << "the digest index is packed and opens";
}

TEST_F(GameKernelTest, GoingToTheBackgroundSavesChangedSettings)
{
    CKernel kernel(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    kernel.SetInt("MusicVol", 35);
    kernel.Pause();
    // The file is looked for while the kernel is still running, so a save made at shutdown could
    // not satisfy this check.
    EXPECT_TRUE(std::filesystem::exists(m_documents.File("settings.cfg")));
    kernel.Resume();
}

// The games on one desktop share its identifier. On loopback each documents folder is a device of
// its own, so a guest lists the host beside it instead of taking it for itself; on the network the
// machine is the device.
TEST_F(GameKernelTest, OnLoopbackEachDocumentsFolderIsADeviceOfItsOwn)
{
    ScopedEnvironment environment{kLoopbackPeersVariable};
    TempDirectory otherDocuments;
    // Reads the session settings as a game with another documents folder would. The settings have
    // to be taken between the two swaps, because they follow the file utilities current at the
    // call; the second swap puts the fixture's folder back for the calls that come after.
    const auto inOtherDocuments = [&] {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_DATA_DIR, otherDocuments.Path()}));
        const NearbySettings settings = NearbySessionSettings();
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_DATA_DIR, m_documents.Path()}));
        return settings;
    };
    // Without the loopback variable the folder plays no part, so both folders give the same hash.
    EXPECT_EQ(NearbySessionSettings().identifierHash, inOtherDocuments().identifierHash);

    // From here the hash depends on the documents folder: equal for two calls in one folder,
    // different for the other folder.
    ScopedEnvironment::Set(kLoopbackPeersVariable, "1");
    const NearbySettings first = NearbySessionSettings();
    EXPECT_EQ(first.probeAddresses, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(NearbySessionSettings().identifierHash, first.identifierHash) << "the same folder is the same device";
    EXPECT_NE(inOtherDocuments().identifierHash, first.identifierHash);
}

// A null variable stands for one that is not set, which differs from an empty one; the cases
// contain both. Each case gives the expected country, with an empty string for none.
struct LocaleCase {
    const char* lcAll = nullptr;
    const char* lang = nullptr;
    const char* country = nullptr;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LocaleCase& locale, std::ostream* os)
{
    *os << (locale.lcAll ? locale.lcAll : "-") << " " << (locale.lang ? locale.lang : "-");
}

class DeviceCountryTest : public testing::TestWithParam<LocaleCase> {
protected:
    // LC_MESSAGES is listed although no case gives it a value: in the usual locale lookup it ranks
    // between LC_ALL and LANG, so its content could decide the result.
    ScopedEnvironment m_environment{"LC_ALL", "LC_MESSAGES", "LANG"};
};

TEST_P(DeviceCountryTest, ComesFromTheLocale)
{
    ScopedEnvironment::Set("LC_ALL", GetParam().lcAll);
    ScopedEnvironment::Set("LANG", GetParam().lang);
    EXPECT_EQ(DeviceCountryCode(), GetParam().country);
}

// The country is the part after the underscore, up to a dot or an at sign: en_US.UTF-8 gives US.
// LC_ALL wins over LANG, so de_AT@euro gives AT, but an empty LC_ALL is passed over and pt_BR
// gives BR. C and POSIX name no country, and a part that is not a country code gives an empty
// string instead of being passed on.
INSTANTIATE_TEST_SUITE_P(Locales, DeviceCountryTest,
                         testing::Values(LocaleCase{nullptr, "en_US.UTF-8", "US"},
                                         LocaleCase{"de_AT@euro", "en_US.UTF-8", "AT"}, LocaleCase{"", "pt_BR", "BR"},
                                         LocaleCase{nullptr, "C.UTF-8", ""}, LocaleCase{nullptr, "POSIX", ""},
                                         LocaleCase{nullptr, nullptr, ""},
                                         LocaleCase{nullptr, "xx_1;rm -rf.UTF-8", ""}));

TEST_F(GameKernelTest, TheStartUpCheckSettlesWithoutASignIn)
{
    // The logo screen waits for "CheckPassed": with no platform sign-in here the game's start settles it.
    CKernel kernel(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    // The value is read straight after Init with no Update between, so start-up itself must settle
    // it and not a later frame.
    EXPECT_EQ(kernel.QueryInt("CheckPassed"), 1);
}

// An entity with no battle behind it, whose Init and Exit simply succeed. It lets the test occupy
// the battle's name with the wrong class.
class NoBattle : public IEntity {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
};

// The screens ask the game for its entities by class: started, the game answers the ones it made,
// and none for a battle that is not running or an entity of another kind under the battle's name.
TEST_F(GameKernelTest, TheGameAnswersItsEntitiesByClass)
{
    CKernel kernel(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    const CGame game(kernel);
    EXPECT_NE(game.GetProgress(), nullptr);
    EXPECT_NE(game.GetHeadquarters(), nullptr);
    EXPECT_NE(game.GetStages(), nullptr);
    EXPECT_NE(game.GetCampaigns(), nullptr);
    EXPECT_NE(game.GetWarReport(), nullptr);
    EXPECT_NE(game.GetPlayerCorps(), nullptr);
    // Both routes must lead to the same object; with two copies, a change made through one would
    // not be seen through the other.
    EXPECT_EQ(game.GetPlayerCorps(), game.GetHeadquarters()->GetCorps());
    EXPECT_EQ(game.GetBattle(), nullptr);
    EXPECT_TRUE(game.SaveBattle()) << "no battle, nothing to save";

    // The name is now taken, yet GetBattle must still answer null, so the lookup has to check the
    // class as well as the name. SaveBattle again finds nothing to save and reports success.
    kernel.AddEntity("Battle", std::make_unique<NoBattle>());
    EXPECT_EQ(game.GetBattle(), nullptr);
    EXPECT_TRUE(game.SaveBattle());
    kernel.ReleaseEntity("Battle");
    kernel.Shutdown();
}

// The purchase system delivers into the game's own corps and medal log, and its orders are saved
// with the headquarters.
TEST_F(GameKernelTest, APurchaseDeliversIntoTheCorpsAndItsOrdersFollowTheHeadquartersSave)
{
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
    CKernel kernel(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    auto* purchases = dynamic_cast<CIAPSystem*>(kernel.GetSystem(CIAPSystem::NAME));
    ASSERT_NE(purchases, nullptr);
    ASSERT_NE(purchases->FindProduct(4), nullptr) << "a product for each pay setting";
    const CGame game(kernel);
    // The balance is read before the delivery, so the test holds whatever number of medals a new
    // corps starts with.
    const int medals = game.GetPlayerCorps()->GetMedal();
    // Product 4 is the 60 medals.
    purchases->DeliverProduct(4, true);
    EXPECT_EQ(game.GetPlayerCorps()->GetMedal(), medals + 60);
    // The corps and the medal log are checked separately, since a delivery has to reach both.
    EXPECT_EQ(game.GetMedalLog()->GetRechargeMedals(false), 60);
    int records = 0;
    // Searches all subfolders because the test does not fix where the record file is kept. The
    // count must be exactly one, and it is taken before Shutdown so that the delivery itself has
    // to have caused the save.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_documents.Path()))
        records += entry.path().filename() == CPurchaseRecordFile::FILE_NAME ? 1 : 0;
    EXPECT_EQ(records, 1);
    kernel.Shutdown();
}

// The game's server comes from the settings file (no server by default) or, for a player's own
// server, from the environment; the network system reads it at start.
TEST_F(GameKernelTest, TheServerComesFromTheEnvironmentOverTheSettingsFile)
{
    const ScopedEnvironment environment({"HEXMARCH_SERVER", "HEXMARCH_SERVER_CA", "HEXMARCH_SERVER_PIN"});
    {
        // The inner scope ends this kernel before the variables are set, so the two configurations
        // never share one.
        CKernel kernel(GameKernelRegistration(""));
        kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        EXPECT_STREQ(kernel.QueryString("CURL"), "");
        auto* network = dynamic_cast<CNetworkSystem*>(kernel.GetNetwork());
        ASSERT_NE(network, nullptr);
        EXPECT_FALSE(network->IsConfigured());
        EXPECT_NE(kernel.QueryInt("Salt"), 0) << "the protocol's salt of the settings file";
        kernel.Shutdown();
    }
    // The variables must be set before the next kernel's Init, as the network system takes its
    // server from there and would otherwise start unconfigured.
    ScopedEnvironment::Set("HEXMARCH_SERVER", "https://127.0.0.1:9/");
    ScopedEnvironment::Set("HEXMARCH_SERVER_CA", "/tmp/own-server.crt");
    ScopedEnvironment::Set("HEXMARCH_SERVER_PIN", "00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff:00:11:22:33");
    CKernel kernel(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    EXPECT_STREQ(kernel.QueryString("CURL"), "https://127.0.0.1:9/");
    EXPECT_STREQ(kernel.QueryString("CAFile"), "/tmp/own-server.crt");
    EXPECT_STREQ(kernel.QueryString("FPrint"), "00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff:00:11:22:33");
    auto* network = dynamic_cast<CNetworkSystem*>(kernel.GetNetwork());
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->IsConfigured());
    kernel.Shutdown();
}

} // namespace
