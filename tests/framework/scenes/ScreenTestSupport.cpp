#include "tests/framework/scenes/ScreenTestSupport.h"

#include "framework/kernel/SceneManager.h"
#include "gui/elements/GuiManager.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/framework/scenes/ScreenTestKernel.h"
#include "utility/Var.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Pop-up parts as the pop-ups' layouts have them, a plain form without them, and a click target.
constexpr char kFixtureLayouts[] = R"(
  <Form id="frm_test_popup">
    <Group id="tmp_title" height="60" valign="top"/>
    <Group id="tmp_body" margin="0,80,0,0">
      <Button id="btn_a" width="40" height="40" halign="left" valign="top"/>
      <Button id="btn_back" width="40" height="40" halign="left" valign="top" margin="60,0,0,0"/>
      <Button id="btn_ad" width="40" height="40" halign="left" valign="top" margin="120,0,0,0">
        <Label id="lbl_num" string="0"/>
      </Button>
      <Label id="lbl_a" string="plain text" width="100" height="20" halign="left" valign="top" margin="0,60,0,0"/>
      <HGroup id="gb_purchase" width="300" height="40" halign="right" valign="top">
        <Label id="lbl_gold_num" string="100" width="100"/>
        <Label id="lbl_medal_num" string="none" width="100"/>
      </HGroup>
    </Group>
  </Form>
  <Form id="frm_test_plain">
    <Button id="btn_a" width="40" height="40" halign="left" valign="top"/>
  </Form>
)";

// Both the registration in the constructor and IsStandIn walk this array, so a name added here is
// registered and recognised at once. "SceneBattle" is handled apart in both because it loads the
// plain form.
constexpr const char* kPopupStandIns[] = {"TestMenu", "TestPopup", "ScenePurchase", "TestPopupTwo"};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

} // namespace

// The log belongs to the fixture and is held by reference, so it must outlive the screen: this
// line is written while the screen is being destroyed.
CRecordingScreen::~CRecordingScreen()
{
    m_log.push_back("delete:" + GetName());
}

// The message-box answers come as codes without a control of their own, so they are registered
// under the decimal text of the value instead of a control id.
bool CRecordingScreen::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_a", GuiEvent_OnBtnA);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10001", GuiEvent_OnCancelled);
    RegisterGuiEvent(GUI_NOTIFY_ANIMATION_END, "anim_test", GuiEvent_OnAnimationEnd);
    return true;
}

bool CRecordingScreen::OnEntry(const CVarSet&)
{
    LoadForm(m_layoutId, false);
    return true;
}

// Closing "TestPopup" over "TestMenu" gives "return:TestMenu<TestPopup": the screen that is told
// comes first, the popped one second.
void CRecordingScreen::OnReturn(const std::string& poppedName)
{
    m_log.push_back("return:" + GetName() + "<" + poppedName);
}

void CRecordingScreen::OnLoadingFinished()
{
    m_log.push_back("loaded:" + GetName());
}

void CRecordingScreen::GuiEvent_OnBtnA(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CRecordingScreen*>(scene)->m_log.push_back("click:" + scene->GetName());
}

// The box id is read from the kernel when the answer arrives, so the line shows the id current at
// that moment, as in "answer:TestPopup box 7 10000".
void CRecordingScreen::RecordAnswer(const char* value)
{
    m_log.push_back("answer:" + GetName() + " box " + std::to_string(GetKernel()->QueryInt("MsgBoxId")) + " " + value);
}

void CRecordingScreen::GuiEvent_OnConfirmed(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CRecordingScreen*>(scene)->RecordAnswer("10000");
}

void CRecordingScreen::GuiEvent_OnCancelled(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CRecordingScreen*>(scene)->RecordAnswer("10001");
}

void CRecordingScreen::GuiEvent_OnAnimationEnd(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CRecordingScreen*>(scene)->m_log.push_back("animend:" + scene->GetName());
}

ScreenTest::ScreenTest()
{
    // Installed before the kernel starts, so that its file access already goes to the bundle and
    // to this test's temporary documents.
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
    // Without the systems that draw through GL.
    GamePlatformServices platform;
    platform.drawsThroughGL = false;
    platform.deviceId = [] { return std::string("screen-test-device"); };
    // The bridge keeps references to the two flags, so a test can change them after the kernel has
    // started and the next query sees it.
    platform.newRewardedVideo = [this] { return std::make_unique<FakeVideoBridge>(m_videoReady, m_videosOffered); };
    platform.registerMoreScenes = [this](CSceneManager& manager) {
        for (const char* name : kPopupStandIns) {
            // The name is captured by value because the factory runs long after this loop variable
            // is gone.
            manager.RegisterScene(
                name, [this, name] { return std::make_unique<CRecordingScreen>(name, "frm_test_popup", m_log); });
        }
        manager.RegisterScene(
            "SceneBattle", [this] { return std::make_unique<CRecordingScreen>("SceneBattle", "frm_test_plain", m_log); });
    };
    // A tablet's layout (UI scale 1).
    m_kernel = StartScreenTestKernel(platform, 1334, 750);
    std::string layouts = ReadFile(std::string(HEXMARCH_BUNDLE_DIR) + "/layout.xml");
    // The forms go in front of the last closing tag, which makes them children of the root.
    // Without that tag rfind gives npos and insert throws std::out_of_range. Only the copy written
    // to the documents folder is changed, not the bundle's file.
    layouts.insert(layouts.rfind("</Layouts>"), kFixtureLayouts);
    EXPECT_TRUE(CGuiManager::Instance()->LoadLayoutsFrom(m_documents.Write("layout.xml", layouts)));
}

ScreenTest::~ScreenTest()
{
    m_kernel.reset();
    rkFileUtils::SetInstance(nullptr);
}

bool ScreenTest::IsStandIn(const std::string& name)
{
    return name == "SceneBattle" || std::find(std::begin(kPopupStandIns), std::end(kPopupStandIns), name) !=
                                        std::end(kPopupStandIns);
}

CSceneBase* ScreenTest::Open(const std::string& name)
{
    return m_kernel->OpenScene(name, CVarSet());
}

void ScreenTest::OpenAll(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        Open(name);
    Frame();
}

void ScreenTest::Frame(float dt)
{
    m_kernel->Update(dt);
}

void ScreenTest::FinishLoading()
{
    // 600 frames of 1/60 s are the ten seconds. Reaching the limit reports nothing here; the
    // caller's own expectations have to catch it.
    for (int frame = 0; frame < 600 && m_kernel->IsLoading(); ++frame)
        Frame();
    Frame();
}

void ScreenTest::Click(const std::string& controlId)
{
    CElement* control = Control(m_kernel->GetTopScene(), controlId);
    // A failed assertion leaves only this helper, and the calling test runs on.
    ASSERT_NE(control, nullptr) << controlId;
    control->Notify(GUI_NOTIFY_CLICK, 0);
}

bool ScreenTest::CloseVersionRewardClaim()
{
    CSceneBase* claim = m_kernel->FindScene("SceneClaim");
    CElement* button = claim ? Control(claim, "btn_ok") : nullptr;
    if (!button)
        return false;
    button->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    // True needs the claim to be gone after that single frame, not just the button to have been
    // found.
    return m_kernel->FindScene("SceneClaim") == nullptr;
}

std::vector<std::string> ScreenTest::OpenNames() const
{
    std::vector<std::string> names;
    for (CSceneBase* scene : m_kernel->GetSceneList())
        names.push_back(scene->GetName());
    return names;
}

std::vector<std::string> ScreenTest::Seen(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : m_log) {
        // Searching backwards from position 0 matches at the start only: "click:" turns
        // "click:TestPopup" into "TestPopup" and skips "return:" lines.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

CElement* ScreenTest::Control(const CSceneBase* scene, const std::string& id)
{
    // A null scene, one without a form and an unknown id all end in null, so callers check just
    // the result.
    const auto* screen = dynamic_cast<const CSceneFormBase*>(scene);
    CElement* form = screen ? screen->GetForm() : nullptr;
    return form ? form->FindChild(id) : nullptr;
}
