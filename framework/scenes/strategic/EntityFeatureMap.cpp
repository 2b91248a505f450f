/*
 * Runs a pannable, zoomable map: touches move a private camera, and Update and Render then pass
 * over the owned features in list order. The list order is also the drawing order, and HitTest
 * walks it backwards so that taps agree with the picture. A drag moves the camera at once and
 * feeds the fling tracker; after the lift, Update carries the fling on and asks for the spring
 * back only when the fling has ended. SetupCamera has to run before the map has any size, and its
 * arguments are kept so that Update can repeat it when the design size changes.
 */
#include "framework/scenes/strategic/EntityFeatureMap.h"

#include "framework/kernel/Kernel.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/scenes/strategic/MapFeature.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kZoomStep = 0.1f;

float Distance(float ax, float ay, float bx, float by)
{
    // Straight-line distance, in whatever unit the arguments share; Pinch passes design points.
    return std::hypot(ax - bx, ay - by);
}

} // namespace

CEntityFeatureMap::CEntityFeatureMap(IFeatureMapHandler* handler)
    : m_handler(handler), m_camera(std::make_unique<CEntityCamera>())
{
}

// Defined here because the header only forward-declares CEntityCamera and IMapFeature, and the
// unique_ptr members need the complete types to delete them.
CEntityFeatureMap::~CEntityFeatureMap() = default;

bool CEntityFeatureMap::Init(CKernel* kernel)
{
    SetKernel(kernel);
    m_camera->SetKernel(kernel);
    static_cast<void>(m_camera->Init(kernel));
    // Init clears the selection, fingers and fling state but keeps the features and the handler,
    // so the handler given to the constructor is still in place afterwards.
    m_tracker.Reset();
    m_selected = nullptr;
    m_touchEnabled = true;
    ResetFingers();
    m_touchesDown = 0;
    m_springBackPending = false;
    return true;
}

bool CEntityFeatureMap::Exit(CKernel* kernel)
{
    // Each feature gets its Release while the kernel is at hand; clearing the list then deletes
    // the objects.
    for (std::unique_ptr<IMapFeature>& feature : m_features)
        feature->Release(kernel);
    m_features.clear();
    // m_selected points into the list just cleared, so it must not outlive it.
    m_selected = nullptr;
    m_handler = nullptr;
    m_camera->Exit(kernel);
    return true;
}

float CEntityFeatureMap::PixelRatio() const
{
    return MapPixelRatio(GetKernel());
}

void CEntityFeatureMap::ResetFingers()
{
    // An id of 0 marks a free slot. The tracker is reset along with the slots, which also ends a
    // fling still under way.
    m_fingers[0] = {};
    m_fingers[1] = {};
    m_tracker.Reset();
}

void CEntityFeatureMap::SetupCamera(float w, float h, float minZoom, float maxZoom, float speed, float marginX,
                                    float marginY)
{
    // Kept in the caller's map units, before the pixel ratio is applied, so that FollowScreenSize
    // can pass the same values in again.
    m_setup = {w, h, minZoom, maxZoom, speed, marginX, marginY};
    const float v = PixelRatio();
    const KernelSize design = GetKernel() ? GetKernel()->GetDesignSize() : KernelSize{};
    m_camera->SetDesignSize(float(design.width), float(design.height));
    // SetBounds resets the viewport; the viewport comes next so that the zoom's cover and the
    // position's limits are worked out for it. Design points throughout, as the touches come in.
    m_camera->SetBounds(0, 0, v * w, v * h, 0);
    // With a pixel ratio of 2 and a design height of 1000, the viewport starts at 120 and is 880
    // high.
    m_camera->SetViewport(0, v * kTopBand, float(design.width), float(design.height) - v * kTopBand);
    // The range goes in before the zoom, so that the starting zoom is set against the new limits
    // and not those of an earlier setup.
    m_camera->SetZoomRange(minZoom, maxZoom);
    m_camera->SetZoom(false, maxZoom);
    m_camera->SetMoveSpeed(speed);
    m_camera->SetMargins(marginX, marginY);
    m_camera->StopMotion();
    m_camera->SetPosition(false, 0, 0);
}

IMapFeature* CEntityFeatureMap::AddFeature(std::unique_ptr<IMapFeature> feature, int layer)
{
    // The raw pointer is taken before the move empties the unique_ptr. It stays valid when the
    // vector grows or is sorted, since only the owning pointers move, and it lasts until Exit.
    IMapFeature* added = feature.get();
    added->layer = layer;
    m_features.push_back(std::move(feature));
    // Release runs before the first Init, so a feature's Release has to cope with having nothing
    // loaded.
    added->Release(GetKernel());
    added->Init(GetKernel());
    return added;
}

void CEntityFeatureMap::SortFeatures()
{
    // The stable sort keeps features of equal rank in the order they were added, so overlapping
    // ones do not swap places between sorts. Selecting does not sort; the caller does that when
    // the selected feature should come to the top.
    std::stable_sort(m_features.begin(), m_features.end(),
                     [](const std::unique_ptr<IMapFeature>& a, const std::unique_ptr<IMapFeature>& b) {
                         if (a->layer != b->layer)
                             return a->layer < b->layer;
                         return !a->selected && b->selected;
                     });
}

IMapFeature* CEntityFeatureMap::FindFeature(int id, int layer) const
{
    for (const std::unique_ptr<IMapFeature>& feature : m_features) {
        // A negative layer matches every layer.
        if (feature->id == id && (layer < 0 || feature->layer == layer))
            return feature.get();
    }
    return nullptr;
}

void CEntityFeatureMap::SelectFeature(IMapFeature* feature)
{
    IMapFeature* previous = m_selected;
    // The old flag is cleared before the new one is set, so selecting the same feature again
    // leaves it selected.
    if (previous)
        previous->selected = false;
    if (feature)
        feature->selected = true;
    m_selected = feature;
    // Called last, so that a handler asking for GetSelected or reading the flags finds the new
    // selection. The features are not marked dirty here.
    if (m_handler)
        m_handler->OnFeatureSelected(GetKernel(), feature, previous);
}

void CEntityFeatureMap::SetCameraPosition(float x, float y)
{
    const float v = PixelRatio();
    m_camera->SetPosition(false, v * x, v * y);
}

void CEntityFeatureMap::MoveCameraTo(float x, float y)
{
    const float v = PixelRatio();
    m_camera->MoveTo(false, v * x, v * y);
}

void CEntityFeatureMap::MoveCameraToAndZoom(float x, float y, float zoom)
{
    const float v = PixelRatio();
    m_camera->MoveToAndZoom(false, v * x, v * y, zoom);
}

void CEntityFeatureMap::ZoomBy(float delta)
{
    // A step is dropped, not queued, while the camera glides or springs back, so it cannot disturb
    // that motion.
    if (!m_touchEnabled || m_camera->IsMoving() || m_camera->IsSpringingBack())
        return;
    // A delta of -2 at zoom 1.0 asks for 0.8; the clamp holds the result within the camera's
    // limits.
    const float zoom = std::clamp(m_camera->GetZoom() + delta * kZoomStep, m_camera->GetMinZoom(),
                                  m_camera->GetMaxZoom());
    m_camera->SetPositionAndZoom(m_camera->GetCenterX(), m_camera->GetCenterY(), zoom);
}

void CEntityFeatureMap::OnTouchBegan(CKernel*, int id, float x, float y)
{
    // Counted even while touch is disabled, to stay in step with OnTouchEnded, which also counts
    // before its check.
    ++m_touchesDown;
    if (!m_touchEnabled)
        return;
    // The only touch on the device: whatever this map still remembers of others is stale.
    if (m_touchesDown == 1)
        ResetFingers();
    // The first finger drags and taps; the second only pinches. Further fingers find no free slot
    // and are ignored, though they still stop the camera's motion.
    if (m_fingers[0].id == 0) {
        m_fingers[0] = {true, id, x, y};
        m_startX = x;
        m_startY = y;
        m_tracker.TouchBegan(id, x, y);
    } else if (m_fingers[1].id == 0) {
        m_fingers[1] = {true, id, x, y};
    }
    m_camera->StopMotion();
    m_springBackPending = false;
}

void CEntityFeatureMap::Pinch(Finger& moving, const Finger& other, float x, float y)
{
    const float before = Distance(moving.x, moving.y, other.x, other.y);
    const float after = Distance(x, y, other.x, other.y);
    if (before > kPinchGuard && after > kPinchGuard) {
        // The other finger's point keeps its place on the screen. The zoom is clamped first and the
        // centre follows the zoom actually taken, so a pinch at a limit does not move the map.
        float pivotX = other.x;
        float pivotY = other.y;
        // Converts the resting finger's screen point to world in place, using the zoom from before
        // the change.
        m_camera->ScreenToWorld(pivotX, pivotY);
        const float zoom = m_camera->GetZoom();
        const float wanted = zoom * after / before;
        const float taken = std::clamp(wanted, m_camera->GetMinZoom(), m_camera->GetMaxZoom());
        // With zoom 1, a limit of 1.5 and fingers going from 100 to 200 apart, wanted is 2, taken
        // is 1.5 and ratio is 2/3: the centre ends up at two thirds of its former distance from
        // the pivot.
        const float ratio = zoom / taken;
        m_camera->SetPositionAndZoom(pivotX + ratio * (m_camera->GetCenterX() - pivotX),
                                     pivotY + ratio * (m_camera->GetCenterY() - pivotY), taken);
    }
    // The new point is stored even when the guard skipped the zoom, so the next move is measured
    // from here and does not jump.
    moving.x = x;
    moving.y = y;
}

void CEntityFeatureMap::OnTouchMoved(CKernel*, int id, float x, float y)
{
    Finger& first = m_fingers[0];
    Finger& second = m_fingers[1];
    if (!m_touchEnabled || !first.down)
        return;
    if (second.down) {
        if (id == first.id)
            Pinch(first, second, x, y);
        else if (id == second.id)
            Pinch(second, first, x, y);
        // While two fingers are down nothing reaches the tracker or the drag below.
        return;
    }
    if (id != first.id)
        return;
    m_tracker.TouchMoved(id, x, y);
    // The camera goes against the finger so that the map goes with it: a finger moving from 100 to
    // 110 gives -10.
    m_camera->MoveBy(false, first.x - x, first.y - y);
    first.x = x;
    first.y = y;
}

void CEntityFeatureMap::OnTouchEnded(CKernel*, int id, float x, float y)
{
    // Held at zero in case a touch ends whose beginning this map did not see.
    m_touchesDown = std::max(0, m_touchesDown - 1);
    if (!m_touchEnabled)
        return;
    // Free slots hold id 0, so a touch with id 0 must not match one.
    const bool wasFirst = id != 0 && id == m_fingers[0].id;
    if (wasFirst) {
        m_fingers[0] = {};
        m_tracker.TouchEnded(id, x, y);
    } else if (id != 0 && id == m_fingers[1].id) {
        m_fingers[1] = {};
    }
    m_springBackPending = true;
    // The axes are tested apart and strictly: a lift 14 away in both x and y is a tap, one 15 away
    // in x alone is not.
    if (wasFirst && std::fabs(m_startX - x) < kTapTolerance && std::fabs(m_startY - y) < kTapTolerance) {
        float worldX = x;
        float worldY = y;
        m_camera->ScreenToWorld(worldX, worldY);
        HitTest(worldX, worldY);
    }
}

bool CEntityFeatureMap::HitTest(float x, float y)
{
    // From the top of the drawing order down: what the player sees at the point wins.
    for (auto feature = m_features.rbegin(); feature != m_features.rend(); ++feature) {
        if ((*feature)->HitTest(GetKernel(), x, y)) {
            // Returns straight after the selection, so the iterator is not used again once the
            // handler has run.
            SelectFeature(feature->get());
            return true;
        }
    }
    return false;
}

void CEntityFeatureMap::FollowScreenSize()
{
    const KernelSize design = GetKernel()->GetDesignSize();
    // A width of 0 means that SetupCamera has not run yet and there is nothing to repeat.
    if (m_setup.w <= 0 ||
        (float(design.width) == m_camera->GetDesignWidth() && float(design.height) == m_camera->GetDesignHeight()))
        return;
    // Read first, because SetupCamera puts the zoom back to its maximum and the position to the
    // corner.
    const float x = m_camera->GetCenterX();
    const float y = m_camera->GetCenterY();
    const float zoom = m_camera->GetZoom();
    SetupCamera(m_setup.w, m_setup.h, m_setup.minZoom, m_setup.maxZoom, m_setup.speed, m_setup.marginX,
                m_setup.marginY);
    m_camera->SetPositionAndZoom(x, y, zoom);
}

void CEntityFeatureMap::Update(CKernel* kernel, float dt)
{
    FollowScreenSize();
    m_camera->Update(kernel, dt);
    m_tracker.Update(dt);
    float vx = 0;
    float vy = 0;
    if (m_tracker.GetVelocity(vx, vy)) {
        // Same sign as in a drag: the fling goes on in the finger's direction. A true result from
        // MoveBy ends the fling.
        if (m_camera->MoveBy(false, -vx * dt, -vy * dt))
            m_tracker.Stop();
    } else if (m_springBackPending) {
        m_camera->SetSpringBack(true);
        m_springBackPending = false;
    }
    for (std::unique_ptr<IMapFeature>& feature : m_features) {
        // Rebuilt before its Update and the next Render, so a feature changed since the last frame
        // is not drawn with its old pictures.
        if (feature->dirty) {
            feature->Release(kernel);
            feature->Init(kernel);
            feature->dirty = false;
        }
        feature->Update(kernel, dt);
    }
}

void CEntityFeatureMap::Render(CKernel* kernel)
{
    m_camera->ApplyMainView();
    for (std::unique_ptr<IMapFeature>& feature : m_features)
        feature->Render(kernel);
}
