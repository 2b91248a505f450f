#pragma once

#include "core/graphics/rkAffineTransform.h"
#include "element/rkElementData.h"

#include <cstdint>
#include <string>

class rkElement;
class rkItem;
class rkLibrary;

// One key frame of a layer: its slice of the instance's children, which it passes every call on to.
class rkFrame {
public:
    void Init(const rkKeyFrameRecord& record, rkElement* children, const rkLibrary* library);
    void Reset();
    void ReplaceItem(const rkItemRecord* oldItem, const rkItemRecord* newItem, const rkLibrary* library);
    void AttachItem(const std::string& name, rkItem* item, const rkLibrary* library);
    void SetColor(uint32_t color);
    void NextFrame();
    void Play();
    void Stop();
    // Every child in index order, each with its own copy of the colour.
    void Draw(const rkAffineTransform& matrix, uint32_t color, float z);

    int GetChildCount() const { return m_childCount; }
    int GetStartFrame() const { return m_startFrame; }
    rkElement& GetChild(int index) const;

private:
    int m_childCount = 0;
    int m_startFrame = 0;
    rkElement* m_children = nullptr;
};
