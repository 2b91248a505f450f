#pragma once

#include "core/graphics/rkImageInfo.h"
#include "utility/rkNameHashMap.h"

#include <memory>
#include <string>
#include <vector>

class rkSprite;

// The catalogue of the GUI's named images. "image_resource.xml" lists texture files per display
// group; each file's image list ("image/<base>.xml") names rectangles of its texture. A file's
// texture is loaded on the first use of any of its images and released with the last one, except
// that files marked fix stay resident while no more than half of the files hold textures.
class CImageResource {
public:
    CImageResource();
    ~CImageResource();
    CImageResource(const CImageResource&) = delete;
    CImageResource& operator=(const CImageResource&) = delete;

    static CImageResource& Instance();

    // Reads the group for the device ("HD" on tablets and retina screens, else the first other
    // group); on a retina phone every rectangle is halved. False when the file is unreadable.
    [[nodiscard]] bool Load(bool retina, bool tablet, const std::string& language);
    // One more use of an image; true when its texture was loaded now.
    bool OnLoadImage(const std::string& name);
    // One use less; true when the caller should release the file's texture now.
    bool OnReleaseImage(const std::string& name);
    // An all-zero record (no texture) for an unknown name.
    rkImageInfo GetImageInfo(const std::string& name);
    // Null for a null or empty name; an unknown name gives a sprite without texture.
    [[nodiscard]] rkSprite* CreateSprite(const char* name, int nineSliceMode);
    // Deletes the sprite, releasing its file's texture when that was its last use, and nulls the
    // pointer. False, freeing nothing, for a null sprite or one without a name.
    bool ReleaseSprite(rkSprite*& sprite);
    void UnloadAll();

    int GetFileCount() const { return static_cast<int>(m_files.size()); }
    int GetLoadedFileCount() const;
    float GetScale() const { return m_scale; }
    // -1 for an unknown name.
    int GetImageUseCount(const std::string& name) const;
    int GetFileUseCount(const std::string& name) const;
    // The texture path of an image's file; empty for an unknown name.
    std::string GetTexturePath(const std::string& name) const;

private:
    struct TextureFile {
        std::string listPath;
        std::string texturePath;
        bool pad = false;
        bool fix = true;
        bool preload = false;
        rkTexture* texture = nullptr;
        int64_t lastUse = 0;
        int loads = 0;
        int ref = 0;
    };
    struct Image {
        std::string name;
        TextureFile* file = nullptr;
        rkImageInfo info;
        int ref = 0;
    };

    // Loads the file's texture and scales its sizes; false when it cannot be loaded.
    [[nodiscard]] bool LoadTexture(TextureFile& file);
    void ReadImageList(TextureFile& file);

    std::vector<std::unique_ptr<TextureFile>> m_files;
    rkNameHashMap<Image> m_names;
    int m_halfFileCount = 1;
    float m_scale = 1;
};
