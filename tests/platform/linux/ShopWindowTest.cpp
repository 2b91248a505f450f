// The shop in a real window, by clicks, against the game's own server and its sandbox store: the
// world map's generals, the bank's purchase button, the shop, a pack's details, the medals' buy
// button, the sandbox payment dialog and its confirmation; the medals arrive once and stay after a
// restart.
#include "framework/progress/RecordFile.h"
#include "protobuf/Game.pb.h"
#include "tests/platform/linux/HeadlessStage.h"
#include "tests/platform/linux/RealWindow.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/server/process/StoreKeys.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace window_test;

struct DesignSpot {
    float x = 0;
    float y = 0;
};

// Design points (1440 x 900 in the 1280 x 800 window): the menu's campaign banner, the world map's
// generals button, the bank's purchase button at the end of its gold and medal bar, the shop's
// four offers (general, medals, the recruit's pack, the daily pack) spread 346 points apart from
// 56, with their buy buttons and the recruit's pack's details button, and the payment dialog's
// confirm button.
constexpr DesignSpot kCampaignBanner{1150, 352};
constexpr DesignSpot kGeneralsButton{62, 834};
constexpr DesignSpot kPurchaseButton{1400, 30};
constexpr DesignSpot kMedalsBuy{56 + 346 + 173, 466};
constexpr DesignSpot kPackDetails{56 + 2 * 346 + 173, 406};
constexpr DesignSpot kPayConfirm{845, 592};

void ClickDesign(Display* display, Window window, DesignSpot spot)
{
    MoveTo(display, window, static_cast<int>(spot.x / kDesignPerPoint), static_cast<int>(spot.y / kDesignPerPoint));
    Click(display, Button1);
    XFlush(display);
}

class ShopWindow : public WindowSmoke {
protected:
    int MedalsInSave() const
    {
        Game::ProtoBuf::HeadquarterArgs record;
        if (RecordFile::Read(Documents() + "/headquarter.sav", record) != RecordFile::ReadResult::Ok)
            return -1;
        return record.corps().medal();
    }

    TempDirectory m_storeFolder;
    CServerProcess m_gameServer;
};

TEST_F(ShopWindow, AMedalPackIsBoughtThroughTheSandboxStoreAndItsMedalsStay)
{
    const StoreKeyFiles keys = MakeStoreKeys(m_storeFolder, "store");
    ASSERT_TRUE(m_gameServer.Start({"--store-products", std::string(HEXMARCH_DATA_DIR) + "/json/PaySettings.json",
                                    "--store-public-key", keys.publicKey, "--store-key", keys.privateKey}))
        << m_gameServer.Log();
    const ScopedEnvironment environment({"HEXMARCH_SERVER", "HEXMARCH_SERVER_CA"});
    ScopedEnvironment::Set("HEXMARCH_SERVER", m_gameServer.Url().c_str());
    ScopedEnvironment::Set("HEXMARCH_SERVER_CA", m_gameServer.CertificateFile().c_str());
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    const int medals = MedalsInSave();
    ASSERT_GE(medals, 0);

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_NO_FATAL_FAILURE(WaitForLog("sandbox store connected"));
    ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
    ClickDesign(m_display, m_window, kCampaignBanner);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    Shown(120, "shop_world_map");
    ClickDesign(m_display, m_window, kGeneralsButton);
    Shown(60, "shop_bank");
    ClickDesign(m_display, m_window, kPurchaseButton);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("ScenePurchase: the shop shows 4 offers"));
    Shown(60, "shop_offers");
    ClickDesign(m_display, m_window, kPackDetails);
    Shown(40, "shop_pack_details");
    PressEscape();
    Shown(20, "shop_offers_again");
    ClickDesign(m_display, m_window, kMedalsBuy);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("the sandbox store asks to confirm product 4"));
    Shown(40, "shop_sandbox_payment");
    ClickDesign(m_display, m_window, kPayConfirm);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("product 4 confirmed"));
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return MedalsInSave() == medals + 60; }))
        << MedalsInSave() << "\n" << GameReport();
    Shown(40, "shop_paid");
    AskToClose(m_display, m_window);
    ExpectCleanExit();
    EXPECT_EQ(MedalsInSave(), medals + 60);

    // A restart reports no transaction again and delivers nothing twice.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(m_counter->WaitFrames(40, std::chrono::seconds(60)));
    AskToClose(m_display, m_window);
    ExpectCleanExit();
    EXPECT_EQ(MedalsInSave(), medals + 60);
}

} // namespace
