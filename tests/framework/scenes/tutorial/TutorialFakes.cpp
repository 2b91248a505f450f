#include "tests/framework/scenes/tutorial/TutorialFakes.h"

#include "gui/controls/Button.h"

#include <algorithm>

void FakeTutorialHost::ShowTalk(int general, const std::vector<int>& textIds)
{
    // General 2 with texts 10 and 11 is recorded as "talk:2:10,11"; without texts it is just
    // "talk:2".
    std::string call = "talk:" + std::to_string(general);
    for (size_t i = 0; i < textIds.size(); ++i)
        call += (i ? "," : ":") + std::to_string(textIds[i]);
    calls.push_back(call);
}

void FakeTutorialHost::Pop(const std::string& name)
{
    std::erase_if(screens, [&](const TutorialScreen& screen) { return screen.name == name; });
}

bool FakeTutorialHost::Called(const std::string& call) const
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

int FakeTutorialBattle::FindArea(int column, int row) const
{
    // Column 3 of row 2 has id 203, so columns must stay below 100. The sign check matters: column
    // -1 of row 2 would otherwise give 199, an id of row 1.
    const int id = row * 100 + column;
    return column >= 0 && row >= 0 && areas.count(id) ? id : -1;
}

int FakeTutorialBattle::GetAreaAtScreen(float x, float y) const
{
    for (int id : areas) {
        const GuiRect rect = AreaRect(id);
        // The right and bottom edges are excluded, so a point on a shared border belongs to one
        // area only.
        if (x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h)
            return id;
    }
    return -1;
}

bool FakeTutorialBattle::ProjectArea(int areaId, float& x, float& y, float& outZoom) const
{
    if (!areas.count(areaId))
        return false;
    const GuiRect rect = AreaRect(areaId);
    x = rect.x + rect.w / 2;
    y = rect.y + rect.h / 2;
    outZoom = zoom;
    return true;
}

void FakeTutorialBattle::AddCell(int column, int row)
{
    areas.insert(row * 100 + column);
}

GuiRect FakeTutorialBattle::AreaRect(int areaId) const
{
    // Undoes the id: area 203 lies at x = 3 * 80 = 240, y = 2 * 72 = 144.
    return {float(areaId % 100) * 80, float(areaId / 100) * 72, 80, 72};
}

FakeGuiTree::FakeGuiTree() : m_root(std::make_unique<CElement>())
{
    m_root->SetSize(1000, 800);
}

FakeGuiTree::~FakeGuiTree() = default;

void FakeGuiTree::Add(CElement* parent, CElement* child, const std::string& id, GuiRect rect)
{
    child->InitWithId(id, GuiThickness{rect.x, rect.y, 0, 0});
    child->SetSize(rect.w, rect.h);
    parent->AddChild(child, true);
}

CElement* FakeGuiTree::AddForm(const std::string& id)
{
    auto* form = new CElement;
    Add(m_root.get(), form, id, {0, 0, 1000, 800});
    return form;
}

CButton* FakeGuiTree::AddButton(CElement* parent, const std::string& id, GuiRect rect)
{
    auto* button = new CButton;
    Add(parent, button, id, rect);
    return button;
}

CElement* FakeGuiTree::AddPlain(CElement* parent, const std::string& id, GuiRect rect)
{
    auto* element = new CElement;
    Add(parent, element, id, rect);
    return element;
}

void FakeGuiTree::LayOut()
{
    m_root->Measure({1000, 800});
    m_root->Arrange({1000, 800}, false);
    m_root->UpdateTransform(0, 0, true);
}

void TutorialRig::Start(const std::string& steps, bool withBattle)
{
    folder.Write("tutorials/test", "<?xml version=\"1.0\"?>\n<script>\n" + steps + "\n</script>\n");
    auto fakeHost = std::make_unique<FakeTutorialHost>();
    // Taken before the move below hands the host to the executor; the pointer is good only as long
    // as that executor keeps it.
    host = fakeHost.get();
    host->screens = {};
    CTutorialsExecutor::Ports ports;
    ports.host = std::move(fakeHost);
    ports.battle = withBattle ? &battle : nullptr;
    CElement* root = &gui.Root();
    ports.guiRoot = [root] { return root; };
    ports.pixelRatio = 1;
    executor = std::make_unique<CTutorialsExecutor>(std::move(ports), "test", ScriptPath());
    gui.LayOut();
}

bool TutorialRig::Frames(int count, float dt)
{
    for (int i = 0; i < count; ++i) {
        gui.LayOut();
        if (executor->Update(dt))
            return true;
    }
    // Lets a tap after the last update meet the controls where that update left them; when the
    // tutorial ends early, this pass is skipped.
    gui.LayOut();
    return false;
}

bool TutorialRig::Touch(int phase, float x, float y, int touchId)
{
    switch (phase) {
    case 0:
        return executor->OnTouchBegan(nullptr, touchId, x, y);
    case 1:
        return executor->OnTouchMoved(nullptr, touchId, x, y);
    default:
        return executor->OnTouchEnded(nullptr, touchId, x, y);
    }
}

bool TutorialRig::Tap(float x, float y, int touchId)
{
    // Two separate statements, since joining the calls with || would drop the end of the touch
    // whenever its beginning returned true.
    const bool began = Touch(0, x, y, touchId);
    const bool ended = Touch(2, x, y, touchId);
    return began || ended;
}

bool TutorialRig::TapCentre(const CElement& control, int touchId)
{
    const GuiRect rect = control.GetScreenRectangle();
    return Tap(rect.x + rect.w / 2, rect.y + rect.h / 2, touchId);
}
