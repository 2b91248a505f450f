#include "tests/gui/GuiTestBundle.h"

#include "core/graphics/ImageResource.h"
#include "core/text/rkFontManager.h"
#include "gui/elements/Form.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/image/ImageFiles.h"

#include <fstream>
#include <iterator>

namespace {

constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadFile(const char* path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

} // namespace

GuiTest::GuiTest()
{
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_dir.Path(), m_dir.Path()}));
    m_dir.Write("font/DejaVuSans.ttf", ReadFile(kDejaVuSans));
    m_dir.Write("font_resource.xml",
                "<FontResource><Font name='system'><Platform platform='linux' font='DejaVu Sans' "
                "file='font/DejaVuSans.ttf'/></Font>"
                "<PAD><HD><Font name='font_text_2' file='font/DejaVuSans' ext='ttf' size='12'/>"
                "<Font name='font_text_4' file='font/DejaVuSans' ext='ttf' size='16'/></HD></PAD></FontResource>");
    EXPECT_TRUE(rkFontManager::GetInstance().Initialize(GetResourceFullPath("font_resource.xml"), "en", true, true));
    m_dir.Write("image_resource.xml", "<ImageResource><HD><F name='ui.xml'/></HD><SD><F name='ui.xml'/></SD>"
                                      "</ImageResource>");
    m_dir.Write("image/ui.xml", "<Images>"
                                "<Image name='pic.png' x='0' y='0' w='100' h='40'/>"
                                "<Image name='panel.png' x='0' y='40' w='48' h='48'/>"
                                "<Image name='button.png' x='100' y='0' w='60' h='30'/>"
                                "<Image name='button_down.png' x='100' y='30' w='60' h='30'/>"
                                "</Images>");
    m_dir.Write("image/ui.png", EncodePng({256, 128, 6, 8, std::vector<int>(256 * 128 * 4, 200)}));
    m_dir.Write("strings.ini", "[t]\ntxt_hello=Hello\n");
    EXPECT_TRUE(m_texts.Load(m_dir.File("strings.ini").c_str(), true));
    m_dir.Write("layout.xml", "<Layouts/>");

    CGuiSettings settings;
    settings.designSize = {1334, 750};
    settings.texts = &m_texts;
    settings.language = "en";
    settings.factory = &CControlFactory::Instance();
    settings.tablet = true;
    m_gui = CGuiManager::Instance();
    EXPECT_TRUE(m_gui->Init(settings));
    m_gui->SetEventReceiver(&m_receiver);
    CGuiManager::SetSoundPlayer([this](const std::string& name) { m_sounds.push_back(name); });
}

GuiTest::~GuiTest()
{
    CGuiManager::DestroyInstance();
    CGuiManager::SetSoundPlayer(nullptr);
    CGuiManager::SetTextTable(nullptr);
    CGuiManager::SetSafeArea({});
    CImageResource::Instance().UnloadAll();
    rkFontManager::GetInstance().UnloadAll();
    rkFileUtils::SetInstance(nullptr);
}

void GuiTest::LoadLayouts(const std::string& layouts)
{
    ASSERT_TRUE(m_gui->LoadLayoutsFrom(m_dir.Write("layout.xml", "<Layouts>" + layouts + "</Layouts>")));
}

CElement* GuiTest::Open(const std::string& id)
{
    CElement* form = m_gui->AddLayoutElement(id, nullptr);
    LayOut();
    return form;
}

int GuiTest::Touch(int phase, float x, float y, int touchId)
{
    return m_gui->DispatchEvent(CGuiEvent::Touch(phase, x, y, touchId));
}

int GuiTest::Tap(const CElement* element, int touchId)
{
    const GuiRect& rect = element->GetScreenRectangle();
    const float x = rect.x + rect.w / 2;
    const float y = rect.y + rect.h / 2;
    Touch(TOUCH_BEGAN, x, y, touchId);
    return Touch(TOUCH_ENDED, x, y, touchId);
}

std::vector<GuiRect> GuiTest::RenderQuads()
{
    m_graphics.Flush();
    m_graphics.Forget();
    m_gui->Render();
    m_graphics.Flush();
    std::vector<GuiRect> quads;
    for (const RecordingGraphics::Draw& run : m_graphics.Runs()) {
        // Each quad is the triangles (B, A, C) and (A, D, C) of its corners A (top-left), B, C, D.
        for (size_t i = 0; i + 5 < run.vertices.size(); i += 6) {
            const rkBatchVertex& topLeft = run.vertices[i + 1];
            const rkBatchVertex& bottomRight = run.vertices[i + 2];
            if (bottomRight.x != topLeft.x)
                quads.push_back({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
        }
    }
    m_graphics.Forget();
    return quads;
}
