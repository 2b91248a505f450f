/*
 * Loads an image atlas and then the library that draws from it, choosing the double-resolution
 * pair at content scale 2 when its atlas loads.
 */
#include "element/rkElementRes.h"

#include "core/graphics/ContentScale.h"
#include "element/rkLibrary.h"
#include "utility/rkFileUtils.h"

// Defined here, where rkLibrary is a complete type, as the unique_ptr member needs.
rkElementRes::rkElementRes() = default;

rkElementRes::~rkElementRes()
{
    // The library was given a pointer to the atlas, so it goes first.
    m_library.reset();
    m_atlas.Clear();
}

bool rkElementRes::Load(const std::string& name, const char* fileName)
{
    const std::string base = fileName ? fileName : name;
    m_name = name;
    m_highResolution = false;
    std::string binary = name + ".bin";
    // Most libraries have no double-resolution atlas: its absence is no error.
    const bool highAtlas = contentScale == 2 && !GetResourceFullPath((base + "_hd.xml").c_str()).empty();
    // An "_hd" atlas that exists but fails to load falls back to the normal pair.
    if (highAtlas && m_atlas.Load(base + "_hd.xml", 1)) {
        m_highResolution = true;
        binary = name + "_hd.bin";
    } else if (!m_atlas.Load(base + ".xml", 1)) {
        return false;
    }
    m_library = std::make_unique<rkLibrary>();
    if (!m_library->Load(binary, &m_atlas)) {
        m_library.reset();
        m_atlas.Clear();
        return false;
    }
    return true;
}
