/*
 * Reads a catalogue of image files and each file's list of named rectangles, and makes sprites
 * from them. Load fills m_files, and ReadImageList adds the names to m_names, whose images point
 * into those files. A texture not marked for preloading is loaded at first use, and uses are
 * counted per file and per image. CreateSprite takes a use and ReleaseSprite gives it back,
 * perhaps releasing the texture, so a sprite made here should come back through ReleaseSprite or
 * its file stays counted as used.
 */
#include "core/graphics/ImageResource.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "utility/Assert.h"
#include "utility/Clock.h"
#include "utility/LanguageCode.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"
#include "utility/rkFileUtils.h"

namespace {

// The longest path an entry may make; a longer one is a broken entry, not a path to cut short.
constexpr size_t kMaxPathLength = 127;

// Keeps the texture's size in the same units as the image rectangles, which are multiplied by the
// same factor. At 0.5 a texture 1024 wide counts as 512.
void ScaleTexture(rkTexture* texture, float scale)
{
    if (scale == 1)
        return;
    texture->SetSize(static_cast<int>(texture->GetWidth() * scale), static_cast<int>(texture->GetHeight() * scale),
                     static_cast<int>(texture->GetContentWidth() * scale),
                     static_cast<int>(texture->GetContentHeight() * scale));
}

} // namespace

CImageResource::CImageResource() = default;

CImageResource::~CImageResource()
{
    UnloadAll();
}

CImageResource& CImageResource::Instance()
{
    static CImageResource instance;
    return instance;
}

bool CImageResource::Load(bool retina, bool tablet, const std::string& language)
{
    // The old contents go before the catalogue is read, so a failed load leaves no images at all.
    UnloadAll();
    const std::string catalogue = GetResourceFullPath("image_resource.xml");
    CXmlDocument document;
    if (catalogue.empty() || !document.Load(catalogue.c_str())) {
        LogError("image_resource.xml is missing or unreadable");
        return false;
    }
    const bool wantHD = retina || tablet;
    const CXmlNode root = document.FirstChild("ImageResource");
    CXmlNode group;
    for (CXmlNode child = document.FirstChild(root); !child.IsNull(); child = document.NextElement(child)) {
        // Takes the first group that is HD when wantHD is set, or the first one that is not HD
        // otherwise.
        if (child.IsElement() && StrEqualNoCase(child.GetNodeName(), "HD") == wantHD) {
            group = child;
            break;
        }
    }

    // The code goes into file names: only a language the bundle has is used.
    const bool languageUsable = IsBundleLanguage(language);
    bool languageReported = false;
    for (CXmlNode entry = document.FirstChild(group); !entry.IsNull(); entry = document.NextElement(entry)) {
        if (!entry.IsElement())
            continue;
        const std::string name = entry.GetString("name", "");
        const bool lang = entry.GetInt("lang", 0) != 0;
        const std::string ext = entry.GetString("ext", "png");
        // Cuts the last four characters, so "hero.png" becomes "hero". A name of four characters
        // or fewer gives an empty base.
        const std::string base = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
        if (lang && !languageUsable) {
            if (!languageReported)
                LogError("image_resource.xml: the bundle has no language \"%s\"; its images are left out",
                         language.c_str());
            languageReported = true;
            continue;
        }
        // With base "hero" and language "en", an entry marked lang gives image/hero_en.xml and
        // image/hero_en.png; without the mark, image/hero.xml and image/hero.png.
        const std::string stem = "image/" + base + (lang ? "_" + language : std::string());
        auto file = std::make_unique<TextureFile>();
        file->listPath = stem + ".xml";
        file->texturePath = stem + "." + ext;
        file->pad = entry.GetInt("pad", 0) != 0;
        file->preload = entry.GetInt("preload", 0) != 0;
        file->fix = entry.GetInt("fix", 1) != 0;
        if (file->texturePath.size() > kMaxPathLength || file->listPath.size() > kMaxPathLength) {
            LogError("image_resource.xml: entry \"%s\" makes a path longer than %zu characters", name.c_str(),
                     kMaxPathLength);
            continue;
        }
        if (file->pad && !tablet)
            continue;
        // Each file sits behind its own pointer, so its address holds while the vector grows. The
        // images keep raw pointers to it.
        m_files.push_back(std::move(file));
    }

    // The limit OnReleaseImage uses for files marked fix. Integer division rounds down, so 7 files
    // give 3.
    m_halfFileCount = static_cast<int>(m_files.size()) / 2;
    // The HD images of a retina phone are halved to design units, while a tablet uses them at full
    // size. It must be set before the lists are read, because rectangles and preloaded textures
    // are scaled by it.
    m_scale = retina && !tablet ? 0.5f : 1.0f;
    for (const std::unique_ptr<TextureFile>& file : m_files)
        ReadImageList(*file);
    return true;
}

void CImageResource::ReadImageList(TextureFile& file)
{
    const std::string path = GetResourceFullPath(file.listPath.c_str());
    if (path.empty())
        return;
    CXmlDocument list(path.c_str());
    // Preloading counts as a use that no sprite gives back, so balanced releases never bring the
    // file down to its last use. A file without a list returns above and is not preloaded.
    if (file.preload && LoadTexture(file))
        file.ref = 1;
    const CXmlNode images = list.FirstChild("Images");
    for (CXmlNode node = list.FirstChild(images, "Image"); !node.IsNull(); node = list.NextElement(node)) {
        if (!StrEqual(node.GetNodeName(), "Image"))
            continue;
        const char* name = node.GetString("name", "");
        // A name that occurs twice keeps one entry, and the later one replaces its file and
        // rectangle.
        Image* image = m_names.Find(name);
        if (!image)
            image = &m_names.Insert(name, Image());
        image->name = name;
        image->file = &file;
        // The texture is still null here unless the file was preloaded; GetImageInfo fills it in
        // on each query.
        image->info = {file.texture,
                       node.GetFloat("x", 0) * m_scale,
                       node.GetFloat("y", 0) * m_scale,
                       node.GetFloat("w", 0) * m_scale,
                       node.GetFloat("h", 0) * m_scale,
                       node.GetFloat("refx", 0) * m_scale,
                       node.GetFloat("refy", 0) * m_scale};
        image->ref = 0;
    }
}

bool CImageResource::LoadTexture(TextureFile& file)
{
    rkTexture* texture = rkGraphics::GetInstance().LoadTexture(file.texturePath);
    if (!texture) {
        LogError("image texture \"%s\" is missing or unreadable", file.texturePath.c_str());
        return false;
    }
    ScaleTexture(texture, m_scale);
    file.texture = texture;
    return true;
}

// Counts a use of the image and its file, loading the texture if needed. True means only that this
// call loaded it; false covers an unknown name, a failed load and a texture already there. A
// failed load counts nothing.
bool CImageResource::OnLoadImage(const std::string& name)
{
    Image* image = m_names.Find(name.c_str());
    if (!image)
        return false;
    TextureFile* pTexInfo = image->file;
    RK_ASSERT(pTexInfo != nullptr);
    bool loaded = false;
    // A file without uses may still hold its texture, because OnReleaseImage can advise keeping
    // it. It is then used again without loading.
    if (pTexInfo->ref < 1) {
        if (!pTexInfo->texture) {
            if (!LoadTexture(*pTexInfo))
                return false;
            loaded = true;
        }
    } else {
        RK_ASSERT(pTexInfo->texture != nullptr);
    }
    ++pTexInfo->ref;
    ++image->ref;
    pTexInfo->lastUse = GetTickCountMs();
    ++pTexInfo->loads;
    return loaded;
}

// Gives back one use and returns whether the caller should now release the texture; nothing is
// freed here.
bool CImageResource::OnReleaseImage(const std::string& name)
{
    Image* pImgInfo = m_names.Find(name.c_str());
    if (!pImgInfo)
        return false;
    TextureFile* pTexInfo = pImgInfo->file;
    RK_ASSERT(pTexInfo != nullptr);
    // Read before the count drops: more than 1 means another use remains.
    const bool stillUsed = pTexInfo->ref > 1;
    --pTexInfo->ref;
    --pImgInfo->ref;
    RK_ASSERT(pTexInfo->ref >= 0);
    RK_ASSERT(pImgInfo->ref >= 0);
    if (stillUsed)
        return false;
    if (!pTexInfo->fix)
        return true;
    // A file marked fix keeps its texture until more than half of the files are loaded. With 10
    // files the limit is 5, so it goes when 6 are loaded, itself included.
    return GetLoadedFileCount() > m_halfFileCount;
}

rkImageInfo CImageResource::GetImageInfo(const std::string& name)
{
    Image* image = m_names.Find(name.c_str());
    if (!image)
        return {};
    // The file's texture may have been loaded or released through another image since, so the
    // pointer is refreshed each time.
    image->info.texture = image->file->texture;
    return image->info;
}

rkSprite* CImageResource::CreateSprite(const char* name, int nineSliceMode)
{
    if (!name || !*name)
        return nullptr;
    OnLoadImage(name);
    const rkImageInfo info = GetImageInfo(name);
    auto* sprite = new rkSprite(info.texture, info.x, info.y, info.w, info.h, info.refX, info.refY);
    sprite->SetNineSlice(nineSliceMode, 0, 0, 0, 0);
    // ReleaseSprite finds the image to count down by this name, so it must not be changed while
    // the sprite lives.
    sprite->SetName(name);
    return sprite;
}

bool CImageResource::ReleaseSprite(rkSprite*& sprite)
{
    // A sprite without a name cannot be traced to an image; it is refused and not deleted.
    if (!sprite || sprite->GetName().empty())
        return false;
    // A reference into the sprite, so the sprite may be deleted only after the last use of the
    // name.
    const std::string& name = sprite->GetName();
    if (OnReleaseImage(name)) {
        Image* image = m_names.Find(name.c_str());
        if (image->file->texture) {
            rkGraphics::GetInstance().ReleaseTexture(image->file->texture);
            // Null makes the next OnLoadImage load the file again and takes it out of
            // GetLoadedFileCount.
            image->file->texture = nullptr;
        }
        image->info.texture = nullptr;
    }
    delete sprite;
    sprite = nullptr;
    return true;
}

void CImageResource::UnloadAll()
{
    for (const std::unique_ptr<TextureFile>& file : m_files) {
        if (file->texture)
            rkGraphics::GetInstance().ReleaseTexture(file->texture);
    }
    // The images in m_names point into these files, so both are cleared together.
    m_files.clear();
    m_names.Clear();
}

int CImageResource::GetLoadedFileCount() const
{
    int count = 0;
    for (const std::unique_ptr<TextureFile>& file : m_files)
        count += file->texture ? 1 : 0;
    return count;
}

int CImageResource::GetImageUseCount(const std::string& name) const
{
    const Image* image = m_names.Find(name.c_str());
    // -1 tells an unknown name from a known image with 0 uses.
    return image ? image->ref : -1;
}

int CImageResource::GetFileUseCount(const std::string& name) const
{
    const Image* image = m_names.Find(name.c_str());
    // Counts the uses of all images in the same file, plus one if it was preloaded.
    return image ? image->file->ref : -1;
}

std::string CImageResource::GetTexturePath(const std::string& name) const
{
    const Image* image = m_names.Find(name.c_str());
    return image ? image->file->texturePath : std::string();
}
