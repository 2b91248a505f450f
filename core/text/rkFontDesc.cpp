/*
 * Turns one XML description element into a plain value, then builds the file name that this value
 * and a language lead to and makes a font from that file. The bitmap path hands the loader the
 * content scale, the outline path the outline width and size. A font that loads is given this
 * description; a null one is passed on to the caller.
 */
#include "core/text/rkFontDesc.h"

#include "core/text/rkFontFNT.h"
#include "core/text/rkFontFreeType.h"
#include "utility/RapidXml.h"

#include <tuple>

rkFontDesc rkFontDesc::FromXml(const CXmlNode& node)
{
    rkFontDesc desc;
    desc.name = node.GetString("name", "");
    // Without a "file" attribute the name doubles as the file name, so name has to be read first.
    desc.file = node.GetString("file", desc.name.c_str());
    desc.ext = node.GetString("ext", "fnt");
    desc.size = node.GetFloat("size", 0);
    desc.outline = node.GetInt("outline", 0);
    desc.offsetY = node.GetFloat("offsety", 0);
    std::tie(desc.characterSpacing, desc.lineSpacing) = node.GetFloatPair("defaultspace", 0, 0);
    desc.defaultColor = node.GetColor("defaultcolor", desc.defaultColor);
    desc.shadowColor = node.GetColor("shadowcolor", desc.shadowColor);
    std::tie(desc.shadowOffsetX, desc.shadowOffsetY) = node.GetFloatPair("shadowoffset", 1, 1);
    desc.shadow = node.GetBool("shadow", false);
    desc.lang = node.GetBool("lang", false);
    desc.fileHD = node.GetBool("filehd", false);
    desc.contentScale = node.GetFloat("contentscale", 1);
    return desc;
}

std::string rkFontDesc::GetBitmapFileName(const std::string& language) const
{
    std::string name = file;
    // With file "title", lang and fileHD set and language "de", the result is "title_de_hd.fnt";
    // with an empty language it is "title_hd.fnt".
    if (lang && !language.empty())
        name += "_" + language;
    if (fileHD)
        name += "_hd";
    return name + ".fnt";
}

std::string rkFontDesc::GetOutlineFileName(const std::string& language) const
{
    std::string name = file;
    if (lang && !language.empty())
        name += "_" + (language == "tr" ? std::string("en") : language);
    return name + "." + ext;
}

rkFont* rkFontDesc::CreateFNTFont(const std::string& language) const
{
    rkFont* font = rkFontFNT::Create(GetBitmapFileName(language), contentScale);
    if (font)
        font->SetDesc(*this);
    return font;
}

rkFont* rkFontDesc::CreateFreeTypeFont(const std::string& language) const
{
    rkFont* font = rkFontFreeType::Create(GetOutlineFileName(language), static_cast<float>(outline), size);
    if (font)
        font->SetDesc(*this);
    return font;
}
