#include "utility/StringTable.h"

#include "utility/IniReader.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"
#include "utility/rkFileUtils.h"

bool CStringTable::Load(const char* name, bool iniForm)
{
    const std::string path = rkFileUtils::GetInstance()->GetFullPath(name ? name : "");
    if (path.empty()) {
        LogWarning("String table %s is not in the bundle", name ? name : "(null)");
        return false;
    }
    return iniForm ? LoadIni(path) : LoadPropertyList(path);
}

bool CStringTable::LoadIni(const std::string& path)
{
    std::string directory, base, extension;
    SplitPath(path, directory, base, extension);
    char iniPath[256];
    FormatStringTo(iniPath, sizeof(iniPath), "%s%s.ini", directory.c_str(), base.c_str());
    CIniReader reader;
    if (!reader.Load(iniPath)) {
        LogWarning("Cannot read the string table %s", iniPath);
        return false;
    }
    // Sections are looked up by name, so a repeated section name contributes the first
    // section's texts again and its own not at all: the files were always read this way.
    for (int i = 0; i < reader.GetSectionCount(); ++i) {
        for (const CIniReader::Entry& entry : reader.FindSection(reader.GetSectionName(i)))
            m_texts[entry.key] = entry.value;
    }
    return true;
}

bool CStringTable::LoadPropertyList(const std::string& path)
{
    CXmlDocument document;
    if (!document.Load(path.c_str()))
        return false;
    const CXmlNode dict = document.FirstChild(document.FirstChild("plist"), "dict");
    if (dict.IsNull()) {
        LogError("Property list %s has no plist/dict", path.c_str());
        return false;
    }
    CXmlNode key = document.FirstChild(dict);
    while (!key.IsNull() && !key.IsElement())
        key = key.NextSibling();
    // The elements alternate key, text; their names (key, string) play no part.
    while (!key.IsNull()) {
        const CXmlNode text = document.NextElement(key);
        if (text.IsNull())
            break;
        m_texts[key.GetNodeValue()] = text.GetNodeValue();
        key = document.NextElement(text);
    }
    return true;
}

const char* CStringTable::GetString(const char* key) const
{
    if (!key || !*key)
        return "";
    const auto found = m_texts.find(key);
    return found == m_texts.end() ? key : found->second.c_str();
}
