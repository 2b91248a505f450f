/*
 * Plays and draws one node of an animation tree: an image, or an item made of layers with key
 * frames and child elements. Init allocates one array of frames and one of children and hands each
 * layer its slice; playback calls are then passed on to the layers. A placement, when there is
 * one, adds its own matrix and colour and gives the start frame and loop mode. Update turns
 * seconds into NextFrame steps.
 */
#include "element/rkElement.h"

#include "element/rkFrame.h"
#include "element/rkItem.h"
#include "element/rkLayer.h"
#include "element/rkLibrary.h"
#include "element/rkLibraryImage.h"
#include "utility/Assert.h"
#include "utility/Color.h"

#include <algorithm>
#include <limits>

namespace {

// The placement's matrix followed by the parent's: a child point goes through P, then through M.
rkAffineTransform Concat(const rkAffineTransform& p, const rkAffineTransform& m)
{
    // The order matters: a child moved by 10 under a parent with scale 2 and offset 5 lands at 10
    // * 2 + 5 = 25.
    return {p.a * m.a + p.b * m.c,          p.a * m.b + p.b * m.d,          p.c * m.a + p.d * m.c,
            p.c * m.b + p.d * m.d,          p.tx * m.a + p.ty * m.c + m.tx, p.tx * m.b + p.ty * m.d + m.ty};
}

} // namespace

rkElement::rkElement() = default;

rkElement::~rkElement() = default;

void rkElement::Clear()
{
    m_layers.reset();
    m_frames.reset();
    m_children.reset();
    m_libraryImage = nullptr;
}

rkLayer& rkElement::GetLayer(int index) const
{
    RK_ASSERT(index >= 0 && index < GetLayerCount());
    return m_layers[index];
}

// 0 for an image or without an item, so the loops over layers do nothing there.
int rkElement::GetLayerCount() const
{
    return m_item && !m_item->isImage ? static_cast<int>(m_item->layerCount) : 0;
}

void rkElement::Init(const rkItemRecord* pItem, const rkLibrary* library)
{
    RK_ASSERT(pItem);
    Clear();
    m_item = pItem;
    if (pItem->isImage) {
        m_libraryImage = library->GetLibraryImage(pItem->index);
    } else {
        m_layers = std::make_unique<rkLayer[]>(pItem->layerCount);
        m_frames = std::make_unique<rkFrame[]>(pItem->keyFrameCount);
        m_children = std::make_unique<rkElement[]>(pItem->childCount);
        // The loader checked that the layers' key frames and children add up to the item's totals.
        rkFrame* frames = m_frames.get();
        rkElement* children = m_children.get();
        for (uint32_t i = 0; i < pItem->layerCount; ++i) {
            rkLayer& layer = m_layers[i];
            // Each layer takes the next free stretch: with 3 and 2 key frames, the first gets
            // frames 0 to 2 and the second 3 and 4.
            layer.Init(pItem->length, library->GetLayer(pItem->firstLayer + i), frames, children, library);
            frames += layer.GetKeyFrameCount();
            children += layer.GetChildCount();
        }
    }
    m_frameTime = 1 / library->GetFramesPerSecond();
    // A new item starts stopped at frame 0, so Play has to follow.
    m_color = 0xFFFFFFFFu;
    m_loopMode = kLoopRepeat;
    m_frame = 0;
    m_time = 0;
    m_playing = false;
}

void rkElement::Init(const std::string& name, const rkLibrary* fromLibrary)
{
    RK_ASSERT(fromLibrary);
    if (const rkItemRecord* item = fromLibrary->FindItem(name))
        Init(item, fromLibrary);
}

void rkElement::Init(const rkElementIndexRecord* pElementIndex, const rkLibrary* library)
{
    RK_ASSERT(pElementIndex);
    m_elementIndex = pElementIndex;
    m_placement = library->GetPlacement(static_cast<int>(pElementIndex->placementIndex));
    const rkItemRecord* item = library->GetItem(static_cast<int>(pElementIndex->itemIndex));
    if (!item || !m_placement)
        return;
    Init(item, library);
    // These come after Init, which resets loop mode and frame and creates the layers they reach.
    SetLoopMode(m_placement->loopMode);
    GotoFrame(m_placement->startFrame);
}

void rkElement::ResetItem(const rkItemRecord* pItem, const rkLibrary* library)
{
    RK_ASSERT(pItem);
    // Setting the same item again is no restart: frame and play state stay as they are.
    if (pItem == m_item)
        return;
    Init(pItem, library);
    if (m_placement) {
        SetLoopMode(m_placement->loopMode);
        GotoFrame(m_placement->startFrame);
    }
}

void rkElement::ReplaceItem(const rkItemRecord* oldItem, const rkItemRecord* newItem, const rkLibrary* library)
{
    if (!m_item)
        return;
    if (m_item == oldItem) {
        // The search ends at a match, so uses of oldItem inside newItem are left alone.
        ResetItem(newItem, library);
        return;
    }
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].ReplaceItem(oldItem, newItem, library);
}

void rkElement::ReplaceItemByName(const std::string& oldName, const std::string& newName, const rkLibrary* library)
{
    const rkItemRecord* oldItem = library->FindItem(oldName);
    const rkItemRecord* newItem = library->FindItem(newName);
    if (oldItem && newItem)
        ReplaceItem(oldItem, newItem, library);
}

void rkElement::AttachItem(const std::string& name, rkItem* item, const rkLibrary* library)
{
    const rkItemRecord* named = library->FindItem(name);
    if (!named || !m_item)
        return;
    if (m_item == named)
        m_attachedItem = rkRefPtr<rkItem>::Share(item);
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].AttachItem(name, item, library);
}

void rkElement::SetLoopMode(int mode)
{
    m_loopMode = mode;
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].SetLoopMode(mode);
}

void rkElement::GotoFrame(int frame)
{
    m_frame = frame;
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].GotoFrame(frame);
}

void rkElement::Reset()
{
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].Reset();
    GotoFrame(m_placement ? m_placement->startFrame : 0);
}

void rkElement::Play()
{
    m_playing = true;
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].Play();
}

void rkElement::Stop()
{
    m_playing = false;
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].Stop();
}

void rkElement::SetColor(uint32_t color)
{
    if (!m_item)
        return;
    // An image takes the colour only if its record allows it; an item with layers passes it on and
    // leaves its own m_color unchanged.
    if (m_item->isImage) {
        if (m_item->colorFlag)
            m_color = color;
        return;
    }
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].SetColor(color);
}

bool rkElement::IsLastFrame() const
{
    // Widened so that adding 1 cannot overflow at the largest int; with a length of 10, frame 9 is
    // the last.
    return m_item && static_cast<int64_t>(m_frame) + 1 == m_item->length;
}

float rkElement::GetDuration() const
{
    return m_item ? m_frameTime * static_cast<float>(m_item->length) : 0;
}

// Returns true if the animation wrapped at least once. Time left over waits in m_time: at 10
// frames per second, 0.25 seconds makes two steps and keeps 0.05. An attached item gets the time
// instead, and the result is then false.
bool rkElement::Update(float seconds)
{
    if (!m_playing)
        return false;
    if (m_attachedItem) {
        m_attachedItem->Update(seconds);
        return false;
    }
    if (!m_item || m_item->isImage || m_loopMode == kLoopStatic)
        return false;
    bool cycled = false;
    m_time += seconds;
    while (m_time >= m_frameTime) {
        cycled |= NextFrame();
        m_time -= m_frameTime;
    }
    return cycled;
}

// The layers step before the element's own counter. With a length of 3, the third step goes from
// frame 2 back to 0 and returns true; kLoopOnce also stops playback there, so later steps do
// nothing until Play.
bool rkElement::NextFrame()
{
    if (!m_playing || !m_item || m_item->isImage || m_loopMode == kLoopStatic)
        return false;
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].NextFrame();
    if (m_frame < std::numeric_limits<int>::max())
        ++m_frame;
    if (m_frame < m_item->length)
        return false;
    if (m_loopMode == kLoopOnce)
        m_playing = false;
    m_frame = 0;
    return true;
}

void rkElement::Draw(const rkAffineTransform& matrix, float z)
{
    DrawWithColor(matrix, m_color, z);
}

void rkElement::DrawWithColor(const rkAffineTransform& matrix, uint32_t color, float z)
{
    if (!m_item)
        return;
    rkAffineTransform composed = matrix;
    if (m_placement) {
        composed = Concat(m_placement->matrix, matrix);
        MultiplyColor(color, m_placement->color);
    }
    if (m_attachedItem) {
        m_attachedItem->Draw(composed, color);
        return;
    }
    if (m_item->isImage) {
        // Without a placement, Draw has already passed m_color in as color, and multiplying again
        // would apply it twice.
        if (m_placement)
            MultiplyColor(color, m_color);
        if (m_libraryImage) {
            m_libraryImage->SetColor(color);
            m_libraryImage->DrawWithMatrix(composed, z);
        }
        return;
    }
    // Layer 0 is drawn last.
    for (int i = GetLayerCount() - 1; i >= 0; --i)
        m_layers[i].Draw(composed, color, z);
}

// Works only on an element without a placement. Both ends of the range are included, and a
// negative or too large lastLayer means the last layer.
void rkElement::DrawLayers(const rkAffineTransform& matrix, int firstLayer, int lastLayer)
{
    if (!m_item || m_item->isImage || m_placement)
        return;
    const int count = GetLayerCount();
    if (lastLayer < 0 || lastLayer > count - 1)
        lastLayer = count - 1;
    // The inner max keeps clamp's bounds in order when there are no layers; lastLayer is then -1
    // and the loop is skipped.
    firstLayer = std::clamp(firstLayer, 0, std::max(count - 1, 0));
    for (int i = lastLayer; i >= firstLayer; --i)
        m_layers[i].Draw(matrix, m_color, 0);
}
