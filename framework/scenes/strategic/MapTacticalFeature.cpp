/*
 * Shows one stage's tactical overview and fades its front and back layers at different speeds.
 * SetStage loads the atlas, library and element, StartFade or StartFadeFrom picks a direction,
 * Update moves the two alphas and Render turns them into the element's colour. The definition is
 * held apart from the element, so the era label can be drawn even when there is no element.
 */
#include "framework/scenes/strategic/MapTacticalFeature.h"

#include "core/graphics/rkAffineTransform.h"
#include "element/rkElement.h"
#include "element/rkLibrary.h"
#include "framework/data/DataSystem.h"
#include "framework/data/MapDefRecords.h"
#include "framework/kernel/Kernel.h"
#include "utility/Log.h"

#include <algorithm>
#include <string>

namespace {


// White with the alpha in the top byte: 0.5 gives 127, so 0x7FFFFFFF. The clamp keeps the
// conversion in a byte's range, since the fade starters accept any alpha.
uint32_t WhiteWithAlpha(float alpha)
{
    return uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24 | 0x00FFFFFFu;
}

// Fading out: 2 per second, 5.5 per second once at half or below; true when it reached 0.
bool FadeOut(float& alpha, float dt)
{
    // Both rates can apply in one step: from 0.6 with dt = 0.1 the alpha falls to 0.4, and then by
    // another 0.35 to 0.05.
    alpha -= 2 * dt;
    if (alpha <= 0.5f)
        alpha -= 3.5f * dt;
    if (alpha > 0)
        return false;
    alpha = 0;
    return true;
}

} // namespace

CMapTacticalFeature::CMapTacticalFeature() = default;

CMapTacticalFeature::~CMapTacticalFeature() = default;

rkElement* CMapTacticalFeature::SetStage(CKernel* kernel, int tacticalId)
{
    const CDataSystem* data = kernel ? CDataSystem::FromKernel(*kernel) : nullptr;
    const TacticalMapDef* definition = data ? data->GetTacticalMapDef(tacticalId) : nullptr;
    if (!definition)
        return nullptr;
    // Done only once the new definition is known, so an unknown id leaves the current stage
    // untouched.
    Release(kernel);
    m_definition = definition;
    // The label is set up before the library is loaded, so a failed load below still leaves it to
    // draw.
    m_age.SetFont("font_age");
    m_age.SetText(kernel->GetText(definition->age.c_str()));
    m_library = std::make_unique<rkLibrary>();
    // The atlas comes first because the library is loaded against it.
    if (!m_atlas.Load("tacticalmap.xml", 1) || !m_library->Load("tacticalmap.bin", &m_atlas)) {
        LogError("strategic map: the tactical map library tacticalmap.bin cannot be loaded, stage %d shown without it",
                 tacticalId);
        m_library.reset();
        return nullptr;
    }
    const std::string name = std::to_string(tacticalId);
    if (!m_library->FindItem(name)) {
        LogWarning("strategic map: tacticalmap.bin has no element %s", name.c_str());
        return nullptr;
    }
    m_element = std::make_unique<rkElement>();
    m_element->Init(name, m_library.get());
    return m_element.get();
}

// The front alpha is left alone, so the front fades on from where it stands.
void CMapTacticalFeature::StartFade(int direction, float backAlpha)
{
    m_fade = direction;
    m_backAlpha = backAlpha;
}

void CMapTacticalFeature::StartFadeFrom(int direction, float alpha)
{
    m_fade = direction;
    m_frontAlpha = alpha;
    m_backAlpha = alpha;
}

// SetStage does the loading, so a repeated initialisation by the feature map leaves the shown
// stage as it is.
void CMapTacticalFeature::Init(CKernel*)
{
}

void CMapTacticalFeature::Release(CKernel*)
{
    // The element was initialised with the library and the library loaded with the atlas, so they
    // go in the reverse order.
    m_element.reset();
    m_library.reset();
    m_atlas.Clear();
}

void CMapTacticalFeature::Update(CKernel*, float dt)
{
    if (m_fade < 0) {
        // Both calls are made before the test; joined directly by ||, the back would miss its step
        // once the front is done.
        const bool frontDone = FadeOut(m_frontAlpha, dt);
        const bool backDone = FadeOut(m_backAlpha, dt);
        if (frontDone || backDone)
            m_fade = 0;
    } else if (m_fade > 0) {
        // 2.8 per second, and 5.8 from one half on: a front starting at 0 is full after about 0.27
        // seconds.
        m_frontAlpha += 2.8f * dt;
        if (m_frontAlpha >= 0.5f)
            m_frontAlpha = std::min(1.0f, m_frontAlpha + 3 * dt);
        // The back creeps at first and then catches up, so the front leads.
        m_backAlpha += 0.03f * dt;
        // From 0 the back needs half a second to creep to 0.015 and then rises by 3.23 per second.
        // It is the back's arrival at 1 that ends the fade.
        if (m_backAlpha >= 0.015f)
            m_backAlpha += 3.2f * dt;
        if (m_backAlpha >= 1) {
            m_backAlpha = 1;
            m_fade = 0;
        }
    }
}

bool CMapTacticalFeature::GetElementPosition(float& mapX, float& mapY) const
{
    if (!m_definition || !m_element)
        return false;
    mapX = m_definition->centerX;
    mapY = m_definition->centerY;
    return true;
}

void CMapTacticalFeature::Render(CKernel* kernel)
{
    if (!m_definition)
        return;
    const float v = MapPixelRatio(kernel);
    const float cx = v * m_definition->centerX;
    const float cy = v * m_definition->centerY;
    if (m_element) {
        const rkAffineTransform matrix{v, 0, 0, v, cx, cy};
        // DrawLayers clamps its first layer, so a one-layer element has no back to draw.
        if (m_element->GetLayerCount() > 1) {
            // The back is drawn first so that the front lies over it; both passes share one
            // element, so the colour is set again before each.
            m_element->SetColor(WhiteWithAlpha(m_backAlpha));
            m_element->DrawLayers(matrix, 1, -1);
        }
        m_element->SetColor(WhiteWithAlpha(m_frontAlpha));
        m_element->DrawLayers(matrix, 0, 0);
    }
    m_age.SetAlpha(m_frontAlpha);
    // ageX and ageY are offsets from the map's centre, and the label fades with the front.
    m_age.Draw(kTextCentred, cx + v * m_definition->ageX, cy + v * m_definition->ageY);
}
