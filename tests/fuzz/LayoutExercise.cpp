#include "tests/fuzz/GameExercises.h"

#include "core/graphics/ImageResource.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/TextSystem.h"
#include "framework/mapview/figures/MotionalElement.h"
#include "gui/layout/ControlFactory.h"
#include "gui/elements/GuiManager.h"
#include "tests/fuzz/FuzzGame.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "utility/RapidXml.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The GUI as the windowed game starts it, with the game's element kinds, its texts and the packed
// bundle's pictures, drawn by a device that only records (no GL); made once for the process.
class CFuzzGui {
public:
    static CGuiManager& Manager()
    {
        static CFuzzGui gui;
        return *CGuiManager::Instance();
    }

    ~CFuzzGui()
    {
        CGuiManager::DestroyInstance();
        CImageResource::Instance().UnloadAll();
    }
    CFuzzGui(const CFuzzGui&) = delete;
    CFuzzGui& operator=(const CFuzzGui&) = delete;

private:
    CFuzzGui()
    {
        const CTextSystem* texts = CFuzzGame::Get().Kernel().GetTextSystem();
        RegisterMotionalElements(CControlFactory::Instance());
        CGuiSettings settings;
        settings.designSize = {1334, 750};
        settings.texts = texts ? &texts->GetStringTable() : nullptr;
        settings.language = texts ? texts->GetLanguage() : "en";
        settings.factory = &CControlFactory::Instance();
        settings.tablet = true;
        // The layouts are the fuzzed file each run places: the set-up may find none and say so.
        (void)CGuiManager::Instance()->Init(settings);
    }

    RecordingGraphics m_graphics;
};

// The ids of the layouts the text holds, in the order the manager reads them.
std::vector<std::string> LayoutIds(const uint8_t* bytes, size_t size)
{
    auto text = std::make_unique<char[]>(size + 1);
    std::memcpy(text.get(), bytes, size);
    text[size] = '\0';
    CXmlDocument document;
    std::vector<std::string> ids;
    if (!document.Parse(std::move(text)))
        return ids;
    const CXmlNode root = document.FirstChild("Layouts");
    for (CXmlNode layout = document.FirstChild(root); !layout.IsNull(); layout = document.NextElement(layout)) {
        if (layout.IsElement())
            ids.emplace_back(layout.GetString("id", ""));
    }
    return ids;
}

} // namespace

void ExerciseLayoutFile(const uint8_t* bytes, size_t size)
{
    CGuiManager& gui = CFuzzGui::Manager();
    const auto file = CFuzzGame::Get().PlaceBundleFile("layout.xml", bytes, size);
    if (!gui.LoadLayoutsFrom(file->Path()))
        return;
    for (const std::string& id : LayoutIds(bytes, size))
        // A layout that makes no form is refused, which is all a fuzzed one has to be.
        (void)gui.AddLayoutElement(id, nullptr);
    gui.LayoutRoots();
    gui.Update(0.1f);
    gui.Render();
    gui.RemoveAllChildren();
}
