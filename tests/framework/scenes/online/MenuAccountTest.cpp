// The main menu's account label and cloud reminder follow the user system's binding.
#include "framework/game/Game.h"
#include "framework/game/UserSystem.h"
#include "framework/progress/EntityHeadquarters.h"
#include "tests/framework/scenes/online/OnlineMachine.h"
#include "tests/support/TempDirectory.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kBoundProfile = "L:00112233445566778899aabbccddeeff";

// An account can reach the menu in two ways: it is there when the menu opens, or it is bound while
// the menu is showing. Each has its own row, and the first row has neither.
TEST(MenuAccountTest, TheMenuSaysTheCloudSaveIsLinkedWhileAnAccountIsBound)
{
    const struct {
        const char* what = nullptr;
        const char* boundBeforeOpening = nullptr;
        const char* boundWhileOpen = nullptr;
        bool linked = false;
    } cases[] = {
        {"no account", "", "", false},
        {"an account bound before the menu opens", kBoundProfile, "", true},
        {"an account bound while the menu is open", "", kBoundProfile, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory documents;
        COnlineMachine::Setup setup;
        // Setup names an account by default, so this has to be overwritten even in the rows that
        // start without one.
        setup.account = c.boundBeforeOpening;
        COnlineMachine machine(documents.Path(), setup);
        // As every road reaches the menu: through the loading screen.
        machine.Kernel().ShowLoading("SceneMain", CVarSet(), false);
        ASSERT_TRUE(machine.FramesUntil(
            [&] { return !machine.Kernel().IsLoading() && machine.TopName() == "SceneMain"; }, 1.0f / 60));
        if (*c.boundWhileOpen) {
            // Setting the account changes the headquarters, and the event then tells the menu that
            // is already open. The account is set first, so that whoever handles the event finds
            // it in place.
            CGame(machine.Kernel()).GetHeadquarters()->SetAccount({c.boundWhileOpen, "Ann", "open-1"});
            machine.Kernel().FireEvent(CUserSystem::kBoundEvent, 0);
            machine.Frame();
        }
        EXPECT_EQ(machine.TextOf("lbl_bound"),
                  COnlineMachine::Localised(c.linked ? "bound_gamecenter" : "unbound_gamecenter"));
        EXPECT_EQ(machine.Shown("img_cloudremind"), !c.linked) << "the reminder glows only while nothing is linked";
    }
}

} // namespace
