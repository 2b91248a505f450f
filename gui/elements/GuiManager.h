#pragma once

#include "gui/elements/Element.h"
#include "utility/RapidXml.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CEditBox;
class CGuiCreatorBase;
class CStringTable;
class rkShapeRes;

enum GuiFadeState : int {
    GUI_FADE_NONE = 0,
    GUI_FADE_IN = 1,      // the overlay going away
    GUI_FADE_OUT = 2,     // the overlay coming
    GUI_FADE_COVERED = 3,
};

// The platform's keyboard, installed by the shell: the GUI only asks for it to open over an edit
// box, which it then reads and writes through the box's GetText, GetMaxLength and SetText.
struct CGuiKeyboardHook {
    std::function<void(CEditBox*)> open;
    std::function<void()> close;
};

// What lies under the GUI, drawn again (never updated again) into a blurry box's snapshot: the
// world's entities, and the open screens. The shell installs them; either may be empty.
struct CGuiScenePainters {
    std::function<void()> world;
    std::function<void()> screens;
};

struct CGuiSettings {
    GuiSize designSize;
    GuiThickness safeArea;
    std::string layoutFile = "layout.xml";
    const CStringTable* texts = nullptr;
    std::string language;
    CGuiCreatorBase* factory = nullptr;
    bool retina = false;
    bool tablet = false;
};

// The root of the GUI and its singleton: keeps every layout of the layout file by id, builds
// forms from them through the control factory, hands what reaches the root to the event receiver,
// fades the screen with an element held above the veil, and deletes elements queued for removal
// at the start of its next update.
class CGuiManager final : public CElement {
public:
    static CGuiManager* Instance();
    static void DestroyInstance();
    // True while the singleton exists (elements ask before touching it).
    static bool HasInstance() { return s_instance != nullptr; }

    // False when the picture catalogue or the layout file could not be read (each logged); the GUI
    // then runs with what it has.
    [[nodiscard]] bool Init(const CGuiSettings& settings);
    // Reads the layout file: a file that is missing, cannot be parsed or has no "Layouts" leaves
    // no layouts; false, logged, and GetLayoutFault says why.
    [[nodiscard]] bool LoadLayouts();
    [[nodiscard]] bool LoadLayoutsFrom(const std::string& path);
    // Why the last load left no layouts, naming the file (and the line where it applies); empty
    // after a load that succeeded.
    const std::string& GetLayoutFault() const { return m_layoutFault; }
    // A null handle when the id is unknown.
    CXmlNode GetLayout(const std::string& id) const;
    // The form of a layout under the parent (the manager when null); null, logged, for an unknown
    // id.
    [[nodiscard]] CElement* AddLayoutElement(const std::string& id, CElement* parent);
    // Queued once; deleted with its subtree at the start of the next update unless it was freed
    // or unlinked by then.
    void RemoveLater(CElement* element);
    void FadeOut(int value, CElement* held);
    void FadeIn(int value);
    // Ends any fade at once: no veil, and the held element is deleted.
    void CancelFade();
    void Update(float dt);
    void Render();
    // Measure, arrange and place every root at the resource size.
    void LayoutRoots();
    // The screen's design area (and with it the resource size); the next layout pass uses it.
    void SetDesignSize(GuiSize designSize);

    int DispatchEvent(const CGuiEvent& event) override;
    int OnEvent(const CGuiEvent& event) override;

    void ReleaseImages();
    void ReleaseUIShape();

    void SetEventReceiver(IEventReceiver* receiver) { m_receiver = receiver; }
    void SetFactory(CGuiCreatorBase* factory) { m_pFactory = factory; }
    CGuiCreatorBase* GetFactory() const { return m_pFactory; }
    float GetFadeAlpha() const { return m_fadeAlpha; }
    int GetFadeState() const { return m_fadeState; }
    CElement* GetHeldElement() const { return m_held.get(); }
    int GetQueuedCount() const { return static_cast<int>(m_removalQueue.size()); }
    int GetLayoutCount() const { return static_cast<int>(m_layouts.size()); }
    // The layout being built, for messages about its data; empty outside AddLayoutElement.
    const std::string& GetBuildingLayout() const { return m_building; }

    // The GUI's globals.
    static float GetUIScale() { return s_uiScale; }
    static void SetUIScale(float scale) { s_uiScale = scale; }
    static const GuiThickness& GetSafeArea() { return s_safeArea; }
    static void SetSafeArea(const GuiThickness& insets) { s_safeArea = insets; }
    static GuiSize GetResourceSize() { return s_resourceSize; }
    static void SetResourceSize(GuiSize size) { s_resourceSize = size; }
    // The localised text of a key: "" for an empty key, the key itself when the table lacks it.
    static std::string LookupText(const std::string& key);
    static void SetTextTable(const CStringTable* table) { s_texts = table; }
    // Sounds are played by the game; the GUI only names them.
    static void SetSoundPlayer(std::function<void(const std::string&)> player) { s_soundPlayer = std::move(player); }
    static void PlaySound(const std::string& name);
    static void SetKeyboardHook(CGuiKeyboardHook hook) { s_keyboard = std::move(hook); }
    static void OpenKeyboard(CEditBox* box);
    static void SetScenePainters(CGuiScenePainters painters) { s_painters = std::move(painters); }
    static const CGuiScenePainters& GetScenePainters() { return s_painters; }
    static void CloseKeyboard();
    // Called by every element's destructor so that the queue never holds a freed element.
    static void ForgetQueued(const CElement* element);

private:
    CGuiManager();
    ~CGuiManager() override;

    static CGuiManager* s_instance;
    static float s_uiScale;
    static GuiThickness s_safeArea;
    static GuiSize s_resourceSize;
    static const CStringTable* s_texts;
    static std::function<void(const std::string&)> s_soundPlayer;
    static CGuiKeyboardHook s_keyboard;
    static CGuiScenePainters s_painters;

    std::vector<CElement*> m_removalQueue;
    IEventReceiver* m_receiver = nullptr;
    CGuiCreatorBase* m_pFactory = nullptr;
    std::unique_ptr<CElement> m_held;
    CXmlDocument m_document;
    std::map<std::string, CXmlNode> m_layouts;
    // The name asked for and the bundle path it was found at (empty when it was not).
    std::string m_layoutName;
    std::string m_layoutPath;
    std::string m_layoutFault;
    std::string m_building;
    rkShapeRes* m_uiShape = nullptr;
    float m_fadeAlpha = 0;
    int m_fadeState = GUI_FADE_NONE;
    int m_fadeValue = 0;
};
