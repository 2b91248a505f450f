/*
 * Binds a key frame record to a contiguous run of elements and fans timeline calls out over that
 * run in index order. Init stores the caller's pointer without allocating or copying, so the
 * element array must outlive the frame. Until Init has run the child count is 0 and the forwarding
 * loops do nothing.
 */
#include "element/rkFrame.h"

#include "element/rkElement.h"
#include "element/rkLibrary.h"
#include "utility/Assert.h"

void rkFrame::Init(const rkKeyFrameRecord& record, rkElement* children, const rkLibrary* library)
{
    m_childCount = record.childCount;
    m_startFrame = record.startFrame;
    m_children = children;
    // Child i is set up from entry firstChild + i of the library's index table: with firstChild 10
    // and childCount 3, children 0, 1 and 2 take entries 10, 11 and 12.
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].Init(&library->GetFrameChild(record.firstChild + static_cast<uint32_t>(i)), library);
}

rkElement& rkFrame::GetChild(int index) const
{
    RK_ASSERT(index >= 0 && index < m_childCount);
    return m_children[index];
}

void rkFrame::Reset()
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].Reset();
}

void rkFrame::ReplaceItem(const rkItemRecord* oldItem, const rkItemRecord* newItem, const rkLibrary* library)
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].ReplaceItem(oldItem, newItem, library);
}

void rkFrame::AttachItem(const std::string& name, rkItem* item, const rkLibrary* library)
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].AttachItem(name, item, library);
}

void rkFrame::SetColor(uint32_t color)
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].SetColor(color);
}

void rkFrame::NextFrame()
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].NextFrame();
}

void rkFrame::Play()
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].Play();
}

void rkFrame::Stop()
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].Stop();
}

void rkFrame::Draw(const rkAffineTransform& matrix, uint32_t color, float z)
{
    for (int i = 0; i < m_childCount; ++i)
        m_children[i].DrawWithColor(matrix, color, z);
}
