/*
 * Reads an atlas description, loads its texture through the device and serves the named rectangles
 * from a map. Load divides both the texture's reported size and the rectangles by the scale, so a
 * sprite built from them works in design units. Images hold plain pointers to textures that Clear
 * releases, so neither an image nor a pointer from FindImage may be used after it.
 */
#include "core/graphics/rkImageAtlas.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkTexture.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"
#include "utility/rkFileUtils.h"

rkImageAtlas::~rkImageAtlas()
{
    Clear();
}

bool rkImageAtlas::Load(const std::string& fileName, float scale)
{
    const std::string path = GetResourceFullPath(fileName.c_str());
    if (path.empty()) {
        LogError("atlas \"%s\" is missing", fileName.c_str());
        return false;
    }
    // Written as a negation so that NaN is rejected too; the divisions below rely on a positive
    // scale.
    if (!(scale > 0)) {
        LogError("atlas \"%s\": scale %g is not positive", fileName.c_str(), scale);
        return false;
    }
    CXmlDocument document(path.c_str());
    const char* textureName = document.FirstChild("Texture").GetString("name", "");
    rkTexture* texture = GetTexture(textureName);
    if (!texture) {
        LogError("atlas \"%s\": its texture \"%s\" cannot be loaded", fileName.c_str(), textureName);
        return false;
    }
    const float inverse = 1 / scale;
    // Width and height shrink with the rectangles, which keeps texture coordinates right: at scale
    // 2 a 1024 wide texture reports 512 and x 256 becomes 128, a quarter either way. The content
    // size passes through unchanged.
    texture->SetSize(static_cast<int>(texture->GetWidth() * inverse), static_cast<int>(texture->GetHeight() * inverse),
                     texture->GetContentWidth(), texture->GetContentHeight());

    const CXmlNode images = document.FirstChild("Images");
    for (CXmlNode node = document.FirstChild(images, "Image"); !node.IsNull(); node = document.NextElement(node)) {
        if (!StrEqual(node.GetNodeName(), "Image"))
            continue;
        AddImage(node.GetString("name", ""), texture, node.GetFloat("x", 0) / scale, node.GetFloat("y", 0) / scale,
                 node.GetFloat("w", 1) / scale, node.GetFloat("h", 1) / scale, node.GetFloat("refx", 0) / scale,
                 node.GetFloat("refy", 0) / scale);
    }
    return true;
}

rkTexture* rkImageAtlas::GetTexture(const std::string& fileName)
{
    auto found = m_textures.find(fileName);
    if (found != m_textures.end())
        return found->second;
    if (fileName.empty())
        return nullptr;
    rkTexture* texture = rkGraphics::GetInstance().LoadTexture(fileName);
    // A failed load is not remembered, so the next request tries again.
    if (texture)
        m_textures[fileName] = texture;
    return texture;
}

void rkImageAtlas::AddImage(const std::string& name, rkTexture* texture, float x, float y, float w, float h,
                            float refX, float refY)
{
    m_images.try_emplace(name, rkImageInfo{texture, x, y, w, h, refX, refY});
}

const rkImageInfo* rkImageAtlas::FindImage(const std::string& name) const
{
    auto found = m_images.find(name);
    return found == m_images.end() ? nullptr : &found->second;
}

void rkImageAtlas::Clear()
{
    m_images.clear();
    for (auto& [name, texture] : m_textures)
        rkGraphics::GetInstance().ReleaseTexture(texture);
    m_textures.clear();
}
