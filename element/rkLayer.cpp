/*
 * Steps one layer through its key frames, using storage that the caller owns and that must outlive
 * the layer. Init comes first and hands each key frame its part of the element array; NextFrame
 * then moves the counter and either restarts or advances the current key frame. Drawing touches
 * the current key frame alone, while item, colour and play state changes go to all of them, so a
 * key frame shown later already has them.
 */
#include "element/rkLayer.h"

#include "element/rkElement.h"
#include "element/rkFrame.h"
#include "element/rkLibrary.h"
#include "utility/Assert.h"

#include <limits>

void rkLayer::Init(int length, const rkLayerRecord& record, rkFrame* frames, rkElement* children,
                   const rkLibrary* library)
{
    m_numKeyFrames = static_cast<int>(record.keyFrameCount);
    m_keyFrames = frames;
    m_children = 0;
    // m_children doubles as the running offset into the element array: key frames with 2 and 3
    // children start at offsets 0 and 2, and the final value 5 is the layer's total.
    for (int j = 0; j < m_numKeyFrames; ++j) {
        const rkKeyFrameRecord& keyFrame = library->GetKeyFrame(record.firstKeyFrame + static_cast<uint32_t>(j));
        m_keyFrames[j].Init(keyFrame, children + m_children, library);
        m_children += keyFrame.childCount;
    }
    m_length = length;
    m_loopMode = kLoopRepeat;
    m_currentKeyFrame = 0;
    m_counter = 0;
}

rkFrame& rkLayer::GetKeyFrame(int index) const
{
    RK_ASSERT(index >= 0 && index < m_numKeyFrames);
    return m_keyFrames[index];
}

// Picks the last key frame that starts at or before the frame, relying on ascending start frames
// because the scan stops at the first later one. Starts 0, 5 and 10 with frame 7 give key frame 1.
// The children are neither reset nor advanced.
void rkLayer::GotoFrame(int frame)
{
    m_counter = frame;
    m_currentKeyFrame = 0;
    for (int j = 1; j < m_numKeyFrames && m_keyFrames[j].GetStartFrame() <= frame; ++j)
        m_currentKeyFrame = j;
}

void rkLayer::NextFrame()
{
    // The loader refuses layers without key frames.
    RK_ASSERT(m_numKeyFrames > 0);
    const int last = m_numKeyFrames - 1;
    // A layer that plays once stops as soon as its last key frame is current, so that key frame's
    // children are not advanced from here either.
    if ((m_loopMode == kLoopOnce && m_currentKeyFrame == last) || m_loopMode == kLoopStatic)
        return;
    // A start frame far beyond the length must not overflow the counter.
    if (m_counter < std::numeric_limits<int>::max())
        ++m_counter;
    if (m_currentKeyFrame == last) {
        if (m_counter >= m_length) {
            // With length 10 in repeat mode, counter 9 becomes 10 and wraps to 0. The index
            // changes before the Reset below, so it is key frame 0 that restarts.
            if (m_loopMode == kLoopRepeat) {
                m_currentKeyFrame = 0;
                m_counter = 0;
            }
            m_keyFrames[m_currentKeyFrame].Reset();
        } else {
            m_keyFrames[last].NextFrame();
        }
        return;
    }
    // With the next start at 5, the step from 4 to 5 switches. The new key frame is reset instead
    // of advanced, so its first frame is not skipped. One call moves on by at most one key frame.
    if (m_counter >= m_keyFrames[m_currentKeyFrame + 1].GetStartFrame()) {
        ++m_currentKeyFrame;
        m_keyFrames[m_currentKeyFrame].Reset();
    } else {
        m_keyFrames[m_currentKeyFrame].NextFrame();
    }
}

void rkLayer::Draw(const rkAffineTransform& matrix, uint32_t color, float z)
{
    // Also covers a layer that was never initialised, where both values are 0 and nothing is
    // drawn.
    if (m_currentKeyFrame < m_numKeyFrames)
        m_keyFrames[m_currentKeyFrame].Draw(matrix, color, z);
}

// Restarts the children only; the counter and the current key frame stay where they are.
void rkLayer::Reset()
{
    for (int j = 0; j < m_numKeyFrames; ++j)
        m_keyFrames[j].Reset();
}

void rkLayer::ReplaceItem(const rkItemRecord* oldItem, const rkItemRecord* newItem, const rkLibrary* library)
{
    for (int j = 0; j < m_numKeyFrames; ++j)
        m_keyFrames[j].ReplaceItem(oldItem, newItem, library);
}

void rkLayer::AttachItem(const std::string& name, rkItem* item, const rkLibrary* library)
{
    for (int j = 0; j < m_numKeyFrames; ++j)
        m_keyFrames[j].AttachItem(name, item, library);
}

void rkLayer::SetColor(uint32_t color)
{
    for (int j = 0; j < m_numKeyFrames; ++j)
        m_keyFrames[j].SetColor(color);
}

void rkLayer::Play()
{
    for (int j = 0; j < m_numKeyFrames; ++j)
        m_keyFrames[j].Play();
}

void rkLayer::Stop()
{
    for (int j = 0; j < m_numKeyFrames; ++j)
        m_keyFrames[j].Stop();
}
