/*
 * Captures the scene into a texture once, then draws a cut-out of it. OnUpdate calls TakeSnapshot
 * while built is false; that paints the scene through PaintScene into a temporary half-size
 * texture and blurs it into m_snapshot, which Draw samples by the box's own rectangle. The
 * snapshot texture and its sprite are made on first use and reused by later snapshots.
 */
#include "gui/controls/BlurryBox.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkRenderTexture.h"
#include "core/graphics/rkShader.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "gui/elements/GuiManager.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

namespace {

// A sprite over a whole render texture, upright (its rows run from the bottom).
std::unique_ptr<rkSprite> UprightSprite(rkRenderTexture& texture)
{
    auto sprite = std::make_unique<rkSprite>(texture.GetTexture(), 0.0f, 0.0f, static_cast<float>(texture.GetWidth()),
                                             static_cast<float>(texture.GetHeight()), 0.0f, 0.0f);
    sprite->SetFlip(false, true, false);
    return sprite;
}

// Draws into the target: its frame begun (cleared) before, ended (flushed) after.
template <class Paint> void DrawInto(rkRenderTexture& target, Paint paint)
{
    rkGraphics& device = rkGraphics::GetInstance();
    // The frame nests inside the target, so what is painted gets flushed while the target is still
    // the one drawn to.
    target.Begin();
    device.BeginFrame();
    paint();
    device.EndFrame();
    target.End();
}

} // namespace

CBlurryBox::CBlurryBox()
{
    m_className = "BlurryBox";
}

CBlurryBox::~CBlurryBox() = default;

void CBlurryBox::Init(const CXmlNode& node)
{
    CElement::Init(node);
    // A box initialised again takes a new snapshot at its next update.
    built = false;
    m_blurUI = node.GetBool("blurui", false);
}

void CBlurryBox::SetAlpha(float alpha)
{
    CElement::SetAlpha(alpha);
    m_color = GuiColorAlpha(m_color, m_alpha);
}

void CBlurryBox::OnUpdate(float /*dt*/)
{
    if (built)
        return;
    // Tried once: a device without render textures is not asked again every frame.
    built = true;
    if (!TakeSnapshot())
        LogWarning("blurry box \"%s\": no render texture for its snapshot, so it shows no backdrop", GetId().c_str());
}

void CBlurryBox::PaintScene(rkRenderTexture& target) const
{
    const CGuiScenePainters& painters = CGuiManager::GetScenePainters();
    DrawInto(target, [&] {
        if (painters.world)
            painters.world();
        if (!m_blurUI)
            return;
        // The screens and the GUI are drawn without offset or zoom, whatever view the world
        // painter left behind.
        rkGraphics::GetInstance().SetViewTransform(0, 0, 1, 1);
        if (painters.screens)
            painters.screens();
        if (CGuiManager::HasInstance())
            CGuiManager::Instance()->Render();
    });
}

bool CBlurryBox::TakeSnapshot()
{
    rkGraphics& device = rkGraphics::GetInstance();
    const int deviceW = device.GetDeviceWidth();
    const int deviceH = device.GetDeviceHeight();
    // Needed only as the source of the blur and freed on return. A 1920 by 1080 device gives 960
    // by 540 here and 480 by 270 for the kept snapshot.
    std::unique_ptr<rkRenderTexture> half(device.CreateRenderTexture(deviceW / 2, deviceH / 2));
    if (!half)
        return false;
    PaintScene(*half);

    if (!m_snapshot) {
        m_snapshot.reset(device.CreateRenderTexture(deviceW / 4, deviceH / 4));
        if (!m_snapshot)
            return false;
    }
    if (!m_sprite)
        m_sprite = UprightSprite(*m_snapshot);
    std::unique_ptr<rkSprite> blurred = UprightSprite(*half);
    DrawInto(*m_snapshot, [&] {
        device.UseStockShader(kShaderSpriteBlur);
        rkShader* blur = device.GetStockShader(kShaderSpriteBlur);
        // The resolution is that of the half-size picture being sampled, not of the target being
        // drawn.
        if (blur)
            blur->SetResolution(static_cast<float>(half->GetWidth()), static_cast<float>(half->GetHeight()));
        blurred->SetShader(blur);
        // Positions are in design units even inside a render texture, so the design size covers
        // the whole target.
        blurred->DrawStretched(0, 0, static_cast<float>(device.GetDesignWidth()),
                               static_cast<float>(device.GetDesignHeight()));
    });
    return true;
}

void CBlurryBox::Draw()
{
    // Nothing is drawn until a snapshot has succeeded, which also covers a device that could not
    // make the textures.
    if (!m_sprite || !m_snapshot || !m_snapshot->GetTexture() || m_alpha <= 0)
        return;
    const rkGraphics& device = rkGraphics::GetInstance();
    const float textureW = static_cast<float>(m_snapshot->GetWidth());
    const float textureH = static_cast<float>(m_snapshot->GetHeight());
    const float designW = static_cast<float>(device.GetDesignWidth());
    const float designH = static_cast<float>(device.GetDesignHeight());
    const GuiRect& r = m_screen;
    // Design units become texels, with y counted from the bottom row. With a 1000 by 600 design
    // and a 250 by 150 snapshot, a box at (100, 60) sized 200 by 120 reads x = 25, y = 150 - 180 *
    // 150 / 600 = 105, 50 wide and 30 high.
    m_sprite->SetSourceRect(r.x * textureW / designW, textureH - (r.h + r.y) * textureH / designH,
                            r.w * textureW / designW, r.h * textureH / designH);
    m_sprite->SetVertexColor(m_color, -1);
    m_sprite->DrawStretched(r.x, r.y, r.w, r.h);
}
