#include "tests/framework/scenes/online/AccountGameKernel.h"

#include "framework/game/Game.h"
#include "framework/game/UserSystem.h"
#include "framework/game/assembly/GameAssembly.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/TimerSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "framework/kernel/GuiEvent.h"
#include "gui/elements/Element.h"
#include "gui/elements/GuiManager.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

namespace {

class LoggingStandIn : public CSceneFormBase {
public:
    LoggingStandIn(const std::string& name, std::vector<std::string>& log, std::map<int, std::string>& replies)
        : CSceneFormBase(name), m_log(log), m_replies(replies)
    {
    }
    bool Init(CKernel*) override
    {
        RegisterEvent(CUserSystem::kBoundEvent, OnBound);
        return true;
    }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet&) override
    {
        m_log.push_back("open " + GetName());
        return true;
    }
    bool DispatchNetReply(int commandId, const uint8_t* body, int length) override
    {
        m_log.push_back("reply " + std::to_string(commandId));
        // A null body is stored as an empty string whatever the length says. A later reply to the
        // same command replaces the earlier one.
        m_replies[commandId].assign(reinterpret_cast<const char*>(body), body ? static_cast<size_t>(length) : 0);
        return true;
    }

private:
    static void OnBound(CKernel*, const char*, intptr_t, void* userData)
    {
        // The callback is static, so the scene comes as userData. It is taken back as CSceneBase
        // before the downcast, because a void pointer may only return to the type it was made
        // from.
        auto* self = static_cast<LoggingStandIn*>(static_cast<CSceneBase*>(userData));
        // Every open stand-in hears it; one line is enough.
        if (self->m_log.empty() || self->m_log.back() != "bound")
            self->m_log.push_back("bound");
    }

    // Both refer into the AccountMachine, which must therefore outlive its scenes.
    std::vector<std::string>& m_log;
    std::map<int, std::string>& m_replies;
};

} // namespace

AccountMachine::AccountMachine(std::string deviceUuid, const ServerSettings* server)
    : AccountMachine(std::move(deviceUuid), Start{server, nullptr, {}})
{
}

AccountMachine::AccountMachine(std::string deviceUuid, const Start& start) : device(std::move(deviceUuid))
{
    const ServerSettings* server = start.server;
    // The files must be in place before the kernel starts, since the game looks for its save while
    // loading.
    for (const auto& [name, bytes] : start.files)
        documents.Write(name, bytes);
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents.Path()}));
    GamePlatformServices platform;
    platform.windowed = true;
    platform.drawsThroughGL = false;
    platform.opensLogo = false;
    // These callbacks hold this, so they see later changes to device and keepFails, and the
    // machine must stay at its address.
    platform.deviceId = [this] { return device; };
    platform.keepDeviceId = [this](const std::string& uuid) {
        if (keepFails)
            return false;
        device = uuid;
        return true;
    };
    // The counter is appended to a fixed start: the first identity ends in 1, the second in 2, so
    // a test can predict them.
    platform.newDeviceId = [this] { return "5E000000-0000-4000-8000-00000000000" + std::to_string(++newUuids); };
    if (server)
        platform.server = *server;
    platform.gameCentre = start.gameCentre;
    platform.registerMoreScenes = [this](CSceneManager& manager) {
        for (const char* name : {"SceneMain", "SceneLogo", "TestOther"})
            manager.RegisterScene(name, [this, name] { return std::make_unique<LoggingStandIn>(name, log, replies); });
    };
    // The game's registration, with a timer clock of the test's and, without a server, the
    // recording network.
    const CKernelRegistration game = GameKernelRegistration(platform);
    CKernelRegistration registration;
    // Entries are taken in their order, so a replaced system keeps its place among the others.
    for (const CKernelRegistration::Entry& entry : game.GetEntries()) {
        if (entry.kind == CKernelRegistration::Entry::Properties)
            registration.SetProperties(entry.values);
        else if (entry.kind == CKernelRegistration::Entry::Entity)
            registration.AddEntity(entry.name, entry.factory);
        else if (entry.name == "TimerSystem")
            registration.AddSystem(entry.name,
                                   [this] { return std::make_unique<CTimerSystem>([this] { return m_nowMs; }); });
        else if (entry.name == "Network" && !server)
            registration.AddSystem(entry.name, [this] {
                auto network = std::make_unique<RecordingNetwork>();
                // The kernel takes ownership; this plain pointer is good only while the kernel
                // lives.
                m_network = network.get();
                return network;
            });
        else
            registration.AddSystem(entry.name, entry.factory);
    }
    m_kernel = std::make_unique<CKernel>(registration);
    m_kernel->Init(1334, 750, 0, 2, nullptr, 1.0f);
    // A constructor cannot use the ASSERT macros, which return from the function, so a failure
    // here is recorded and the test goes on.
    EXPECT_TRUE(CGuiManager::Instance()->LoadLayoutsFrom(std::string(HEXMARCH_BUNDLE_DIR) + "/layout.xml"));
}

AccountMachine::~AccountMachine()
{
    // The kernel goes first, while the file utilities are still installed for whatever it does on
    // its way out.
    m_kernel.reset();
    rkFileUtils::SetInstance(nullptr);
}

void AccountMachine::Frames(int count, int64_t stepMs)
{
    for (int frame = 0; frame < count; ++frame) {
        // The clock is stepped before the update, so a timer due at the new time can fire in this
        // frame. The kernel's own step stays 1/60 second whatever stepMs is.
        m_nowMs += stepMs;
        m_kernel->Update(1.0f / 60);
    }
}

void AccountMachine::FinishLoading()
{
    // At most 600 frames, ten seconds of kernel time; a load that takes longer ends the loop
    // without a failure.
    for (int frame = 0; frame < 600 && m_kernel->IsLoading(); ++frame)
        Frames(1);
    Frames(1);
}

void AccountMachine::Open(const std::string& name)
{
    m_kernel->OpenScene(name, CVarSet());
    Frames(1);
}

std::vector<std::string> AccountMachine::OpenNames() const
{
    std::vector<std::string> names;
    for (CSceneBase* scene : m_kernel->GetSceneList())
        names.push_back(scene->GetName());
    return names;
}

CUserSystem& AccountMachine::Users()
{
    return *CUserSystem::FromKernel(*m_kernel);
}

CEntityHeadquarters& AccountMachine::Headquarters()
{
    return *CGame(*m_kernel).GetHeadquarters();
}

CCorps& AccountMachine::Corps()
{
    return *CGame(*m_kernel).GetPlayerCorps();
}

void AccountMachine::Answer(const std::string& body, CSceneBase* receiver, int commandId)
{
    CSceneBase* scene = receiver ? receiver : m_kernel->FindScene("SceneData");
    // This leaves Answer only; the calling test carries on after the failure.
    ASSERT_NE(scene, nullptr);
    scene->DispatchNetReply(commandId, reinterpret_cast<const uint8_t*>(body.data()), static_cast<int>(body.size()));
}

CElement* AccountMachine::Control(const CSceneBase* scene, const std::string& id)
{
    const auto* screen = dynamic_cast<const CSceneFormBase*>(scene);
    // A null scene, a scene of another kind and a screen without a form all end in null here.
    CElement* form = screen ? screen->GetForm() : nullptr;
    return form ? form->FindChild(id) : nullptr;
}

void AccountMachine::Click(const std::string& id)
{
    // Only the top scene is searched, so a control on a screen beneath it counts as missing.
    CElement* control = Control(m_kernel->GetTopScene(), id);
    ASSERT_NE(control, nullptr) << id;
    control->Notify(GUI_NOTIFY_CLICK, 0);
    Frames(1);
}
