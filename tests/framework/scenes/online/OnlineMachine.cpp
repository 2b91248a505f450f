/*
 * Builds a complete game kernel for a test and drives it by hand, with no main loop of its own:
 * game time moves only when Frame is called. Opening a screen, clicking and confirming each run
 * frames so that their effects are applied, and FramesUntil repeats frames while another thread or
 * an animation finishes. Controls are looked up on the top screen only, so what a test can click
 * or read depends on which screen lies on top. The file layer is shared by the process, and each
 * machine sets it up and clears it again.
 */
#include "tests/framework/scenes/online/OnlineMachine.h"

#include "framework/game/Game.h"
#include "framework/game/assembly/GameAssembly.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/online/net/NetworkSystem.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "gui/elements/GuiManager.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "settings/GameSettings.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The account is left at Setup's default, so a machine made this way has one bound.
COnlineMachine::Setup COnlineMachine::For(const CServerProcess& server, const std::string& deviceId)
{
    Setup setup;
    setup.url = server.Url();
    setup.caFile = server.CertificateFile();
    setup.deviceId = deviceId;
    return setup;
}

COnlineMachine::COnlineMachine(const std::string& documents, const Setup& setup)
{
    // Set before the kernel is built, so that the kernel's file access already goes to the bundle
    // and this documents folder.
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents}));
    GamePlatformServices platform;
    platform.windowed = true;
    platform.drawsThroughGL = false;
    platform.opensLogo = false;
    // The id is copied into the function, because setup may be a temporary that is gone when the
    // function is called later.
    platform.deviceId = [device = setup.deviceId] { return device; };
    platform.server.url = setup.url;
    platform.server.caFile = setup.caFile;
    platform.server.salt = GameSettings::Online::Salt;
    m_kernel = std::make_unique<CKernel>(GameKernelRegistration(platform));
    m_kernel->Init(1334, 750, 0, 2, nullptr, 1.0f);
    // The account the user system would have bound to this headquarters.
    CEntityHeadquarters* headquarters = CGame(*m_kernel).GetHeadquarters();
    // ASSERT macros cannot be used in a constructor, so a missing headquarters is recorded as a
    // failure and the binding is skipped.
    EXPECT_NE(headquarters, nullptr);
    if (headquarters) {
        // Starts from the present account and replaces only the user id, so its other fields keep
        // their values.
        CEntityHeadquarters::Account bound = headquarters->GetAccount();
        bound.userId = setup.account;
        headquarters->SetAccount(bound);
    }
    EXPECT_TRUE(CGuiManager::Instance()->LoadLayoutsFrom(std::string(HEXMARCH_BUNDLE_DIR) + "/layout.xml"));
}

COnlineMachine::~COnlineMachine()
{
    // The kernel is destroyed while the file layer still exists, in case its shutdown reads or
    // writes files.
    m_kernel.reset();
    rkFileUtils::SetInstance(nullptr);
}

CCorps& COnlineMachine::Corps()
{
    CCorps* corps = CGame(*m_kernel).GetPlayerCorps();
    EXPECT_NE(corps, nullptr);
    return *corps;
}

CNetworkSystem& COnlineMachine::Network()
{
    return *dynamic_cast<CNetworkSystem*>(m_kernel->GetSystem("Network"));
}

CSceneBase* COnlineMachine::Open(const std::string& name)
{
    CSceneBase* scene = m_kernel->OpenScene(name, CVarSet());
    Frame();
    return scene;
}

void COnlineMachine::Frame(float dt)
{
    m_kernel->Update(dt);
}

bool COnlineMachine::FramesUntil(const std::function<bool()>& done, float dt)
{
    // The limit counts real time, whatever dt is, so a condition that never comes true fails the
    // test and does not hang it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Frame(dt);
        // The sleep gives the server real time to answer. It also sets the pace of the game: at
        // the default step of 1 ms game time runs at half speed or less, at a sixtieth of a second
        // up to about eight times faster than real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

CElement* COnlineMachine::Control(const std::string& id) const
{
    // No top scene, a scene that is not a form, a form not there and an unknown id all end in
    // null.
    const auto* screen = dynamic_cast<const CSceneFormBase*>(m_kernel->GetTopScene());
    CElement* form = screen ? screen->GetForm() : nullptr;
    return form ? form->FindChild(id) : nullptr;
}

void COnlineMachine::Click(const std::string& controlId)
{
    // The notification goes straight to the control, so neither its position nor a pointer is
    // involved.
    CElement* control = Control(controlId);
    ASSERT_NE(control, nullptr) << controlId << " on " << TopName();
    control->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
}

bool COnlineMachine::Shown(const std::string& id) const
{
    const CElement* control = Control(id);
    // A control that is not found counts as not shown, so false alone does not prove that it
    // exists and is hidden.
    return control && control->IsVisible();
}

bool COnlineMachine::Enabled(const std::string& id) const
{
    const CElement* control = Control(id);
    return control && control->IsEnabled();
}

std::string COnlineMachine::TextOf(const std::string& id) const
{
    const CElement* control = Control(id);
    return control ? control->GetText() : std::string();
}

std::string COnlineMachine::TopName() const
{
    const CSceneBase* top = m_kernel->GetTopScene();
    return top ? top->GetName() : std::string();
}

std::string COnlineMachine::MessageShown() const
{
    // A message box covered by another screen gives an empty text, just as when there is none.
    return TopName() == "SceneMessageBox" ? TextOf("lbl_info") : std::string();
}

void COnlineMachine::Confirm()
{
    ASSERT_EQ(TopName(), "SceneMessageBox");
    Click("btn_confirm");
    // The box closes with its animation, in frames of a sixtieth of a second.
    ASSERT_TRUE(FramesUntil([&] { return m_kernel->FindScene("SceneMessageBox") == nullptr; }, 1.0f / 60))
        << OpenNames();
}

std::string COnlineMachine::Localised(const std::string& key)
{
    return CGuiManager::LookupText(key);
}

std::string COnlineMachine::OpenNames() const
{
    std::string names;
    for (const CSceneBase* scene : m_kernel->GetSceneList())
        names += scene->GetName() + " ";
    return names;
}
