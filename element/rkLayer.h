#pragma once

#include "core/graphics/rkAffineTransform.h"
#include "element/rkElementData.h"

#include <cstdint>
#include <string>

class rkFrame;
class rkElement;
class rkItem;
class rkLibrary;

// One layer of a timeline instance: its slice of the key frames, of which one is current. A frame
// counter runs along the item's length; reaching the next key frame's start makes it current and
// restarts its children, otherwise the current key frame's children advance with the layer.
class rkLayer {
public:
    // Takes the next key frames from `frames` and their children from `children`.
    void Init(int length, const rkLayerRecord& record, rkFrame* frames, rkElement* children,
              const rkLibrary* library);
    void SetLoopMode(int mode) { m_loopMode = mode; }
    void GotoFrame(int frame);
    void NextFrame();
    void Draw(const rkAffineTransform& matrix, uint32_t color, float z);
    void Reset();
    void ReplaceItem(const rkItemRecord* oldItem, const rkItemRecord* newItem, const rkLibrary* library);
    void AttachItem(const std::string& name, rkItem* item, const rkLibrary* library);
    void SetColor(uint32_t color);
    void Play();
    void Stop();

    int GetKeyFrameCount() const { return m_numKeyFrames; }
    // Element indices in all its key frames.
    int GetChildCount() const { return m_children; }
    int GetCurrentKeyFrame() const { return m_currentKeyFrame; }
    int GetCounter() const { return m_counter; }
    rkFrame& GetKeyFrame(int index) const;

private:
    int m_numKeyFrames = 0;
    rkFrame* m_keyFrames = nullptr;
    int m_children = 0;
    int m_loopMode = kLoopRepeat;
    int m_length = 0;
    int m_currentKeyFrame = 0;
    int m_counter = 0;
};
