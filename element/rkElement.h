#pragma once

#include "core/graphics/rkAffineTransform.h"
#include "element/rkElementData.h"
#include "utility/rkRef.h"

#include <cstdint>
#include <memory>
#include <string>

class rkItem;
class rkLayer;
class rkFrame;
class rkLibrary;
class rkLibraryImage;

// A playing instance of a library item. A timeline item builds one layer per layer, one frame per
// key frame and one child instance per element index, all in three arrays made at Init, and steps
// them frame by frame at the library's rate; an image item draws its library image. Matrices and
// colours compose down the tree: a child's placement matrix is applied first, then its parent's,
// and colours multiply. The library must outlive its instances.
class rkElement {
public:
    rkElement();
    ~rkElement();
    rkElement(const rkElement&) = delete;
    rkElement& operator=(const rkElement&) = delete;

    void Init(const rkItemRecord* item, const rkLibrary* library);
    // Leaves the instance empty when the library has no such item.
    void Init(const std::string& name, const rkLibrary* library);
    // A child instance: its placement sets its loop mode and start frame.
    void Init(const rkElementIndexRecord* elementIndex, const rkLibrary* library);
    // Rebuilds the instance for another item; a child keeps its placement's loop mode and start.
    void ResetItem(const rkItemRecord* item, const rkLibrary* library);
    // Every instance of the tree playing oldItem is rebuilt for newItem.
    void ReplaceItem(const rkItemRecord* oldItem, const rkItemRecord* newItem, const rkLibrary* library);
    // Nothing unless the library has both items.
    void ReplaceItemByName(const std::string& oldName, const std::string& newName, const rkLibrary* library);
    // Every instance of the tree playing the named item draws and updates the rkItem instead.
    void AttachItem(const std::string& name, rkItem* item, const rkLibrary* library);

    void SetLoopMode(int mode);
    void GotoFrame(int frame);
    // Every child back to its start, then this instance to its placement's start frame (0 on top).
    void Reset();
    void Play();
    void Stop();
    // Image items take the colour only when their name asks for one; timelines pass it down.
    void SetColor(uint32_t color);
    bool IsLastFrame() const;
    float GetDuration() const;

    // Advances the top-level instance by the elapsed seconds; true when a cycle ended.
    bool Update(float seconds);
    // One frame; true when the instance went round to frame 0.
    bool NextFrame();
    void Draw(const rkAffineTransform& matrix, float z);
    void DrawWithColor(const rkAffineTransform& matrix, uint32_t color, float z);
    // Layers last down to first of a top-level timeline; last outside the layers means the last.
    void DrawLayers(const rkAffineTransform& matrix, int firstLayer, int lastLayer);

    const rkItemRecord* GetItem() const { return m_item; }
    const rkPlacementRecord* GetPlacement() const { return m_placement; }
    int GetFrame() const { return m_frame; }
    int GetLoopMode() const { return m_loopMode; }
    bool IsPlaying() const { return m_playing; }
    uint32_t GetColor() const { return m_color; }
    rkItem* GetAttachedItem() const { return m_attachedItem.Get(); }
    int GetLayerCount() const;
    rkLayer& GetLayer(int index) const;

private:
    void Clear();

    const rkItemRecord* m_item = nullptr;
    const rkPlacementRecord* m_placement = nullptr;
    const rkElementIndexRecord* m_elementIndex = nullptr;
    std::unique_ptr<rkLayer[]> m_layers;
    std::unique_ptr<rkFrame[]> m_frames;
    std::unique_ptr<rkElement[]> m_children;
    rkLibraryImage* m_libraryImage = nullptr;
    rkRefPtr<rkItem> m_attachedItem;
    uint32_t m_color = 0xFFFFFFFFu;
    int m_loopMode = kLoopRepeat;
    int m_frame = 0;
    float m_time = 0;
    float m_frameTime = 0;
    bool m_playing = false;
};
