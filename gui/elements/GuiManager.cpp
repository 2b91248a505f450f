/*
 * Runs the GUI's root: loads layouts, has the factory build elements from them, and drives
 * updating, drawing, fading and deferred deletion. Init comes before AddLayoutElement, as it loads
 * the layouts and sets the factory. Each Update first empties the removal queue, then steps the
 * fade, then updates the tree; Render draws the tree, then the veil and the held element. While a
 * fade is on, input stops at DispatchEvent, but the fade's own notifications go straight to
 * OnEvent and so to the receiver.
 */
#include "gui/elements/GuiManager.h"

#include "core/graphics/ImageResource.h"
#include "core/effects/rkEffectManager.h"
#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkShapeResManager.h"
#include "gui/layout/GuiCreatorBase.h"
#include "gui/layout/LayoutNode.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/StringTable.h"
#include "utility/rkFileUtils.h"

#include <algorithm>

CGuiManager* CGuiManager::s_instance = nullptr;
// These statics are not tied to the instance: DestroyInstance leaves them as last set, and a new
// manager starts with them.
float CGuiManager::s_uiScale = 1.0f;
GuiThickness CGuiManager::s_safeArea;
GuiSize CGuiManager::s_resourceSize;
const CStringTable* CGuiManager::s_texts = nullptr;
std::function<void(const std::string&)> CGuiManager::s_soundPlayer;
CGuiKeyboardHook CGuiManager::s_keyboard;
CGuiScenePainters CGuiManager::s_painters;

namespace {

constexpr float kFadeRate = 2.5f; // per second: 0.4 s each way

// Names the layout being built while a form is made from it.
class CBuildingLayout {
public:
    // The old name is copied before the slot is overwritten, so a layout built inside another one
    // puts the outer name back when it ends.
    CBuildingLayout(std::string& slot, const std::string& id) : m_slot(slot), m_saved(slot) { slot = id; }
    ~CBuildingLayout() { m_slot = m_saved; }
    CBuildingLayout(const CBuildingLayout&) = delete;
    CBuildingLayout& operator=(const CBuildingLayout&) = delete;

private:
    std::string& m_slot;
    std::string m_saved;
};

} // namespace

CGuiManager::CGuiManager()
{
    m_className = "GuiManager";
}

CGuiManager::~CGuiManager()
{
    // Held element and children go while the manager's members still exist; the shape is released
    // last.
    m_held.reset();
    RemoveAllChildren();
    ReleaseUIShape();
}

CGuiManager* CGuiManager::Instance()
{
    // Creates the manager on first use, even after DestroyInstance, so code that may run during
    // teardown asks HasInstance first.
    if (!s_instance)
        s_instance = new CGuiManager();
    return s_instance;
}

void CGuiManager::DestroyInstance()
{
    // Cleared first: the elements freed with the manager have no queue left to leave.
    CGuiManager* instance = s_instance;
    s_instance = nullptr;
    delete instance;
}

bool CGuiManager::Init(const CGuiSettings& settings)
{
    const bool images = CImageResource::Instance().Load(settings.retina, settings.tablet, settings.language);
    // Fetched once even if Init runs again, to match the single release in ReleaseUIShape.
    if (!m_uiShape)
        m_uiShape = rkShapeResManager::GetInstance().GetShapeRes("uishape");
    m_layoutName = settings.layoutFile;
    m_layoutPath = GetResourceFullPath(settings.layoutFile.c_str());
    const bool layouts = LoadLayouts();
    s_safeArea = settings.safeArea;
    s_texts = settings.texts;
    m_pFactory = settings.factory;
    // Must precede SetDesignSize, which divides by it: a 480 x 320 design at 0.5 gives a resource
    // size of 960 x 640.
    s_uiScale = settings.tablet ? 1.0f : 0.5f;
    SetDesignSize(settings.designSize);
    return images && layouts;
}

bool CGuiManager::LoadLayouts()
{
    // The map holds handles into the document, so it is emptied before the document is cleared.
    m_layouts.clear();
    m_document.Clear();
    m_layoutFault.clear();
    if (m_layoutPath.empty()) {
        m_layoutFault = "the layout file " + m_layoutName + " is not in the bundle";
    } else if (!m_document.Load(m_layoutPath.c_str())) {
        m_layoutFault = m_document.GetError();
    } else if (m_document.FirstChild("Layouts").IsNull()) {
        m_layoutFault = "the layout file " + m_layoutPath + " has no \"Layouts\" element";
    }
    if (!m_layoutFault.empty()) {
        LogError("%s: no form can be made", m_layoutFault.c_str());
        return false;
    }
    const CXmlNode root = m_document.FirstChild("Layouts");
    // Of layouts with the same id the last one wins; one without an id is stored under the empty
    // name.
    for (CXmlNode layout = FirstElementChild(root); !layout.IsNull(); layout = NextElementSibling(layout))
        m_layouts[layout.GetString("id", "")] = layout;
    return true;
}

bool CGuiManager::LoadLayoutsFrom(const std::string& path)
{
    // The path is used as given, with no bundle lookup, and a later LoadLayouts reads it again.
    m_layoutName = path;
    m_layoutPath = path;
    return LoadLayouts();
}

CXmlNode CGuiManager::GetLayout(const std::string& id) const
{
    const auto found = m_layouts.find(id);
    return found == m_layouts.end() ? CXmlNode() : found->second;
}

CElement* CGuiManager::AddLayoutElement(const std::string& id, CElement* parent)
{
    RK_ASSERT(NULL != m_pFactory);
    const CXmlNode layout = GetLayout(id);
    if (layout.IsNull()) {
        LogError("layout \"%s\" is not in the layout file", id.c_str());
        return nullptr;
    }
    // Lives until the factory has returned, so messages logged during the build can name the
    // layout.
    CBuildingLayout building(m_building, id);
    return m_pFactory->AddElement(layout, parent ? parent : this);
}

void CGuiManager::RemoveLater(CElement* element)
{
    // Null and repeated requests are dropped. Deletion waits for Update, so an element can ask for
    // its own removal from one of its handlers.
    if (element && std::find(m_removalQueue.begin(), m_removalQueue.end(), element) == m_removalQueue.end())
        m_removalQueue.push_back(element);
}

void CGuiManager::ForgetQueued(const CElement* element)
{
    // Reads s_instance directly: Instance() would create a new manager when an element's
    // destructor runs during teardown.
    if (!s_instance || s_instance->m_removalQueue.empty())
        return;
    std::vector<CElement*>& queue = s_instance->m_removalQueue;
    queue.erase(std::remove(queue.begin(), queue.end(), element), queue.end());
}

void CGuiManager::FadeOut(int value, CElement* held)
{
    m_fadeState = GUI_FADE_OUT;
    m_fadeAlpha = 0;
    m_fadeValue = value;
    // Takes ownership of the element, which may be null, and deletes the one held before.
    m_held.reset(held);
}

void CGuiManager::FadeIn(int value)
{
    // Starts from a full veil whatever the state was, and keeps the held element above it until
    // the fade ends.
    m_fadeState = GUI_FADE_IN;
    m_fadeAlpha = 1;
    m_fadeValue = value;
}

void CGuiManager::CancelFade()
{
    // Sends no end notification, unlike a fade that runs out.
    m_fadeState = GUI_FADE_NONE;
    m_fadeAlpha = 0;
    m_held.reset();
}

void CGuiManager::Update(float dt)
{
    // Deleting an element unqueues its queued descendants (ForgetQueued), so each is freed once.
    while (!m_removalQueue.empty()) {
        CElement* element = m_removalQueue.front();
        // Taken out before the deletion, because destructors edit this queue through ForgetQueued;
        // for the same reason the loop reads the front afresh each time. An element without a
        // parent is only dropped from the queue.
        m_removalQueue.erase(m_removalQueue.begin());
        if (CElement* parent = element->GetParent())
            parent->DestroyChild(element);
    }
    if (m_fadeState == GUI_FADE_OUT) {
        // Tested before the step, so a fully covered frame can be drawn before the receiver hears
        // of it. With dt 0.25 the alpha goes 0.625, 1, and the third update notifies.
        const bool wasCovered = m_fadeAlpha >= 1;
        m_fadeAlpha = std::min(1.0f, m_fadeAlpha + dt * kFadeRate);
        if (wasCovered) {
            // Set before the notification, so a FadeIn called by the receiver is not overwritten.
            // Otherwise the screen stays covered, and input blocked, until another fade call.
            m_fadeState = GUI_FADE_COVERED;
            OnEvent(CGuiEvent::Notify(this, GUI_NOTIFY_FADE_OUT_END, m_fadeValue));
        }
    } else if (m_fadeState == GUI_FADE_IN) {
        m_fadeAlpha -= dt * kFadeRate;
        if (m_fadeAlpha <= 0) {
            m_fadeAlpha = 0;
            m_fadeState = GUI_FADE_NONE;
            OnEvent(CGuiEvent::Notify(this, GUI_NOTIFY_FADE_IN_END, m_fadeValue));
            m_held.reset();
        }
    }
    UpdateTree(dt);
}

void CGuiManager::Render()
{
    RenderTree();
    // Effects of this layer lie above the whole tree but below the veil.
    rkEffectManager::GetInstance().DrawLayer(2);
    if (m_fadeState != GUI_FADE_NONE) {
        rkGraphics::GetInstance().FillScreen(m_fadeAlpha);
        if (m_held)
            m_held->RenderTree();
    }
}

void CGuiManager::LayoutRoots()
{
    for (CElement* root = GetFirstChild(); root; root = root->GetNextSibling()) {
        root->Measure(s_resourceSize);
        root->Arrange(s_resourceSize, false);
        root->UpdateTransform(0, 0, false);
    }
}

void CGuiManager::SetDesignSize(GuiSize designSize)
{
    // The manager's own rectangle stays in design units, while roots are laid out at the resource
    // size. Roots already placed do not move until LayoutRoots runs.
    m_localScreen = {0, 0, designSize.w, designSize.h};
    s_resourceSize = {designSize.w / s_uiScale, designSize.h / s_uiScale};
}

int CGuiManager::DispatchEvent(const CGuiEvent& event)
{
    // Answers "taken" in the covered state too, so no element sees input between a fade out and
    // the fade in.
    if (m_fadeState != GUI_FADE_NONE)
        return GUI_EVENT_TAKEN;
    return CElement::DispatchEvent(event);
}

int CGuiManager::OnEvent(const CGuiEvent& event)
{
    return m_receiver ? m_receiver->OnEvent(event) : GUI_EVENT_NOT_TAKEN;
}

void CGuiManager::ReleaseImages()
{
    CImageResource::Instance().UnloadAll();
}

void CGuiManager::ReleaseUIShape()
{
    if (m_uiShape) {
        rkShapeResManager::GetInstance().ReleaseShapeRes(m_uiShape);
        // Makes a second release do nothing and lets a later Init fetch the shape again.
        m_uiShape = nullptr;
    }
}

std::string CGuiManager::LookupText(const std::string& key)
{
    // Without a table the key itself is shown.
    if (key.empty() || !s_texts)
        return key;
    return s_texts->GetString(key.c_str());
}

void CGuiManager::PlaySound(const std::string& name)
{
    if (!name.empty() && s_soundPlayer)
        s_soundPlayer(name);
}

void CGuiManager::OpenKeyboard(CEditBox* box)
{
    // The hook may not be installed, and calling an empty std::function throws.
    if (s_keyboard.open)
        s_keyboard.open(box);
}

void CGuiManager::CloseKeyboard()
{
    if (s_keyboard.close)
        s_keyboard.close();
}
