/*
 * Cuts one file of back-to-back masks into named pieces by walking the XML list beside it. Each
 * mask points into m_data, so the bytes must stay put while masks are in use, and a second Load
 * invalidates pointers that GetMask gave out earlier. The list carries no offsets: a mask starts
 * where the one before it ended, so order and sizes must match the mask file.
 */
#include "core/graphics/rkShapeRes.h"

#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"
#include "utility/rkFileUtils.h"

#include <cmath>
#include <cstring>

bool rkShapeRes::Load(const std::string& name)
{
    rkFileUtils* files = rkFileUtils::GetInstance();
    const std::string maskPath = files->GetFullPath(name + ".shp");
    const std::string listPath = files->GetFullPath(name + ".xml");
    if (maskPath.empty() || listPath.empty()) {
        LogError("shape set %s: %s.shp or %s.xml is missing", name.c_str(), name.c_str(), name.c_str());
        return false;
    }
    // rkShapeResManager finds its cache entry by this name, so it must equal the key used there.
    m_name = name;

    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = files->GetFileData(maskPath, &size);
    if (!bytes) {
        LogError("shape set %s: cannot read %s", name.c_str(), maskPath.c_str());
        return false;
    }
    m_data.assign(bytes.get(), bytes.get() + size);
    m_masks.clear();

    CXmlDocument list(listPath.c_str());
    const CXmlNode images = list.FirstChild("Images");
    size_t offset = 0;
    for (CXmlNode image = list.FirstChild(images, "Image"); !image.IsNull(); image = list.NextElement(image)) {
        if (!StrEqual(image.GetNodeName(), "Image"))
            continue;
        const std::string shape = image.GetString("name", "");
        // Sizes count mask bytes, one per block, and fractions are dropped: w 10.7 and h 5 take 50
        // bytes, so the next mask starts 50 further on.
        const float width = std::trunc(image.GetFloat("w", 1));
        const float height = std::trunc(image.GetFloat("h", 1));
        // Sizes are checked as floats so that a huge or negative size cannot wrap the offset.
        if (!(width >= 0 && height >= 0) || width * height > static_cast<float>(m_data.size() - offset)) {
            LogError("shape set %s: mask %s (%g x %g) runs past the end of the mask data", name.c_str(),
                     shape.c_str(), width, height);
            break;
        }
        if (m_masks.count(shape) != 0)
            break;
        const size_t end = offset + static_cast<size_t>(width) * static_cast<size_t>(height);
        m_masks.emplace(shape, rkShapeMask(static_cast<int>(width), static_cast<int>(height), m_data.data() + offset));
        offset = end;
    }
    return true;
}

const rkShapeMask* rkShapeRes::GetMask(const std::string& shape) const
{
    auto found = m_masks.find(shape);
    return found == m_masks.end() ? nullptr : &found->second;
}
