/*
 * Draws a map of background, labels, library pieces and an age text, all placed from the element's
 * centre. SetDefinition only stores the definition and marks the map unbuilt; the next OnUpdate
 * loads the parts through Build, and Draw shows nothing until then. Init creates the age text, so
 * it must run before SetDefinition for the age to be set.
 */
#include "gui/controls/TacticalMap.h"

#include "core/graphics/rkSprite.h"
#include "core/text/rkText.h"
#include "core/graphics/rkTexture.h"
#include "element/rkElement.h"
#include "element/rkElementRes.h"
#include "element/rkElementResManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "utility/Log.h"

namespace {

constexpr const char* kLibrary = "tacticalmap";
constexpr int kCentred = kTextAlignCenter | kTextAlignMiddle;

} // namespace

CTacticalMap::CTacticalMap()
{
    m_className = "TacticalMap";
}

CTacticalMap::~CTacticalMap()
{
    ReleaseParts();
}

void CTacticalMap::ReleaseParts()
{
    // The instance was set up from the library's data, so it goes before the library.
    m_instance.reset();
    rkElementResManager::GetInstance().ReleaseElementRes(m_library);
    m_library = nullptr;
    if (m_texture)
        ReleaseTextureSprite(m_texture, m_background);
}

void CTacticalMap::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_ageText = std::make_unique<rkText>();
    m_ageText->SetFont("font_age");
}

// Labels are kept when the definition changes.
void CTacticalMap::SetDefinition(const CTacticalMapDef& definition, int mapId)
{
    m_definition = definition;
    m_mapId = mapId;
    m_built = false;
    if (m_ageText)
        m_ageText->SetText(definition.age.c_str());
}

void CTacticalMap::AddLabel(const std::string& text, float x, float y)
{
    Label label;
    label.text = std::make_unique<rkText>();
    // The font is chosen when the label is added; a later change of m_font does not reach it.
    label.text->SetFont(m_font.empty() ? "font_text_2" : m_font);
    label.text->SetMarkupParsed(false);
    label.text->SetText(text.c_str());
    label.x = x;
    label.y = y;
    m_labels.push_back(std::move(label));
}

void CTacticalMap::UpdateTransform(float parentX, float parentY, bool force)
{
    CElement::UpdateTransform(parentX, parentY, force);
    // Taken after the base call, so that the centre follows the updated screen rectangle.
    m_centreX = m_screen.x + m_screen.w / 2;
    m_centreY = m_screen.y + m_screen.h / 2;
}

void CTacticalMap::OnUpdate(float /*dt*/)
{
    if (!m_built)
        Build();
}

void CTacticalMap::Build()
{
    // Set before loading, so a missing part is logged once and not retried at every update.
    m_built = true;
    ReleaseParts();
    m_library = rkElementResManager::GetInstance().GetElementRes(kLibrary);
    if (!m_library) {
        LogError("tactical map \"%s\": the library \"%s\" is missing; the map shows no pieces", m_id.c_str(), kLibrary);
    } else {
        auto instance = std::make_unique<rkElement>();
        // The piece is looked up by the map number as text: map 12 is the item "12". Without such
        // an item the instance is dropped and the rest still draws.
        instance->Init(std::to_string(m_mapId), m_library->GetLibrary());
        if (instance->GetItem())
            m_instance = std::move(instance);
        else
            LogError("tactical map \"%s\": \"%s\" has no map %d", m_id.c_str(), kLibrary, m_mapId);
    }
    if (m_definition.texture.empty() || !LoadTextureSprite(m_definition.texture, m_texture, m_background))
        LogError("tactical map \"%s\": no background picture \"%s\"", m_id.c_str(), m_definition.texture.c_str());
}

void CTacticalMap::Draw()
{
    if (!m_built)
        return;
    const float s = CGuiManager::GetUIScale();
    if (m_background) {
        const float w = static_cast<float>(m_texture->GetWidth()) * m_definition.scaleX * s;
        const float h = static_cast<float>(m_texture->GetHeight()) * m_definition.scaleY * s;
        // The definition's centre is the point of the scaled picture that lies on the element's
        // centre: a 400 wide texture at scaleX 2 with centreX 400 is centred across.
        m_background->DrawStretched(m_centreX - m_definition.centreX * s, m_centreY - m_definition.centreY * s, w, h);
    }
    for (const Label& label : m_labels)
        label.text->Draw(kCentred, m_centreX + label.x * s, m_centreY + label.y * s);
    // A plain scale by s whose origin is the element's centre, the same frame as the labels use.
    if (m_instance)
        m_instance->DrawWithColor({s, 0, 0, s, m_centreX, m_centreY}, m_color, 0);
    if (m_ageText)
        m_ageText->Draw(kCentred, m_centreX + m_definition.ageX * s, m_centreY + m_definition.ageY * s);
}
