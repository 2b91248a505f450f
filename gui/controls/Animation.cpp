/*
 * Resolves a resource, a name from a list and an index into one running element instance, and
 * draws it centred on the control's rectangle. SetAnimation takes the resource and fills the list,
 * SetAnimIndex builds the instance, OnUpdate advances it and reports its end, and Draw composes
 * the matrix. The instance stays null while the resource or the name cannot be resolved, so the
 * playback calls check it first. The signs of the two scale factors carry the mirroring.
 */
#include "gui/controls/Animation.h"

#include "element/rkElement.h"
#include "element/rkElementRes.h"
#include "element/rkElementResManager.h"
#include "gui/elements/GuiManager.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

#include <cmath>
#include <numbers>

namespace {

// Zero counts as positive, so scaling a mirrored animation to 0 loses its mirroring for the next
// SetAnimScale.
float SignOf(float value)
{
    return value < 0 ? -1.0f : 1.0f;
}

} // namespace

CAnimation::CAnimation()
{
    m_className = "Animation";
}

CAnimation::~CAnimation()
{
    ReleaseResource();
}

void CAnimation::ReleaseResource()
{
    // The instance goes first because it was initialised from the resource's library. Nulling the
    // pointer keeps a later call from giving the same resource back twice.
    m_instance.reset();
    rkElementResManager::GetInstance().ReleaseElementRes(m_resource);
    m_resource = nullptr;
}

void CAnimation::Init(const CXmlNode& node)
{
    CElement::Init(node);
    // Mirroring is a negative scale and must be set before SetAnimScale reads the signs:
    // "mirrorhor" with a scale of 2 gives m_scaleX = -2.
    m_scaleX = node.GetBool("mirrorhor", false) ? -1.0f : 1.0f;
    m_scaleY = node.GetBool("mirrorver", false) ? -1.0f : 1.0f;
    m_rotation = static_cast<float>(node.GetFloat("rotate", 0) * std::numbers::pi / 180);
    const float scale = node.GetFloat("scale", 1);
    if (std::fabs(scale - 1) > 0.0001f)
        SetAnimScale(scale);
    // The flags are read before SetAnimation, because SetAnimIndex uses them to start the new
    // instance.
    m_play = node.GetBool("play", false);
    m_loop = node.GetBool("loop", false);
    m_hideAtEnd = node.GetBool("hideatend", false);
    // A missing resource is logged, and the animation shows nothing.
    (void)SetAnimation(node.GetString("res", ""), node.GetString("animvec", ""), node.GetInt("animidx", 0), m_margin);
}

bool CAnimation::SetAnimation(const std::string& resource, const char* names, int index, const GuiThickness& margin)
{
    SetMargin(margin);
    ReleaseResource();
    if (resource.empty())
        return false;
    m_resource = rkElementResManager::GetInstance().GetElementRes(resource);
    if (!m_resource) {
        LogError("animation \"%s\": element resource \"%s\" is missing; it shows nothing", m_id.c_str(),
                 resource.c_str());
        return false;
    }
    // Stored before SetAnimList, which checks it against the new list: index 5 with "a,b" falls
    // back to 0.
    m_index = index;
    SetAnimList(names);
    SetAnimIndex(m_index);
    return true;
}

void CAnimation::SetAnimList(const char* names)
{
    if (!names)
        return;
    m_names.clear();
    const std::string_view text(names);
    size_t start = 0;
    // For "a,,bc" the pieces start at 0, 2 and 3; the middle one is empty and skipped, and start =
    // 6 passes the size of 5 and ends the loop.
    while (start <= text.size() && static_cast<int>(m_names.size()) < kMaxNames) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            m_names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (m_index >= static_cast<int>(m_names.size()))
        m_index = 0;
}

int CAnimation::LoopMode() const
{
    return m_loop ? kLoopRepeat : kLoopOnce;
}

void CAnimation::SetAnimIndex(int index)
{
    m_index = index;
    if (!m_resource)
        return;
    // Dropped before the range check, so an index outside the list shows nothing instead of the
    // previous animation.
    m_instance.reset();
    if (index < 0 || index >= static_cast<int>(m_names.size()))
        return;
    auto instance = std::make_unique<rkElement>();
    instance->Init(m_names[static_cast<size_t>(index)], m_resource->GetLibrary());
    if (!instance->GetItem()) {
        LogError("animation \"%s\": \"%s\" has no element \"%s\"", m_id.c_str(), m_resource->GetName().c_str(),
                 m_names[static_cast<size_t>(index)].c_str());
        return;
    }
    m_instance = std::move(instance);
    m_instance->SetLoopMode(LoopMode());
    if (m_play)
        m_instance->Play();
}

void CAnimation::SetAnimScale(float scale)
{
    m_scaleX = SignOf(m_scaleX) * scale;
    m_scaleY = SignOf(m_scaleY) * scale;
}

void CAnimation::SetScale(float x, float y)
{
    m_scaleX = x;
    m_scaleY = y;
}

void CAnimation::Play()
{
    if (!m_instance)
        return;
    // Applied again because SetLoop changes only the flag, not a running instance.
    m_instance->SetLoopMode(LoopMode());
    m_instance->Play();
}

void CAnimation::Stop()
{
    if (m_instance)
        m_instance->Stop();
}

void CAnimation::Reset()
{
    if (m_instance)
        m_instance->Reset();
}

void CAnimation::SetAlpha(float alpha)
{
    CElement::SetAlpha(alpha);
    m_color = GuiColorAlpha(m_color, m_alpha);
}

void CAnimation::OnUpdate(float dt)
{
    // A hidden animation is over: it raises no more ends.
    if (!m_instance || !m_visible || !m_instance->Update(dt))
        return;
    // Hidden before the notification, so a listener that shows the animation again is not
    // overruled.
    if (m_hideAtEnd)
        Hide();
    Notify(GUI_NOTIFY_ANIMATION_END, 0);
}

void CAnimation::Draw()
{
    if (!m_instance)
        return;
    const float s = CGuiManager::GetUIScale();
    // A high-resolution resource's pictures are twice as large: halved, they keep the same size.
    const float resolution = m_resource->IsHighResolution() ? 0.5f : 1.0f;
    const float sx = m_scaleX * resolution * s;
    const float sy = m_scaleY * resolution * s;
    const float cosine = std::cos(m_rotation);
    const float sine = std::sin(m_rotation);
    // The scale acts before the rotation, so mirroring follows the animation's own axes. The last
    // two values move its origin to the centre of the rectangle.
    const rkAffineTransform matrix{cosine * sx, sine * sx, -sine * sy, cosine * sy, m_screen.x + m_screen.w / 2,
                                   m_screen.y + m_screen.h / 2};
    m_instance->DrawWithColor(matrix, m_color, 0);
}
