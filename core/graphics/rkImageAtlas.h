#pragma once

#include "core/graphics/rkImageInfo.h"

#include <map>
#include <string>

// One atlas: a texture file and its named rectangles. The description file has a top-level
// "Texture" element (name = the texture file) and "Images" with "Image" children (name, x, y, w,
// h, refx, refy) in the texture's pixels.
class rkImageAtlas {
public:
    rkImageAtlas() = default;
    ~rkImageAtlas();
    rkImageAtlas(const rkImageAtlas&) = delete;
    rkImageAtlas& operator=(const rkImageAtlas&) = delete;

    // scale: the pixels per design unit of the atlas (2 for high-resolution atlases); rectangles and
    // the texture's size are divided by it. False when the file or its texture is missing.
    [[nodiscard]] bool Load(const std::string& fileName, float scale);
    // Loaded and kept on first use; null when it cannot be loaded.
    rkTexture* GetTexture(const std::string& fileName);
    // The first definition of a name wins.
    void AddImage(const std::string& name, rkTexture* texture, float x, float y, float w, float h, float refX,
                  float refY);
    // Null for an unknown name.
    const rkImageInfo* FindImage(const std::string& name) const;
    // Forgets the images and releases every texture it loaded.
    void Clear();

    int GetImageCount() const { return static_cast<int>(m_images.size()); }

private:
    std::map<std::string, rkTexture*> m_textures;
    std::map<std::string, rkImageInfo> m_images;
};
