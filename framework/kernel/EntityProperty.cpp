#include "framework/kernel/EntityProperty.h"

#include "framework/kernel/GameProperties.h"
#include "framework/kernel/Kernel.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr const char* kConfigFile = "global_data.xml";
constexpr const char* kSettingsFile = "settings.cfg";
// Far above any real settings file; keeps a stray huge file from being read whole.
constexpr int64_t kMaxSettingsBytes = 1 << 20;

bool IsSaved(const CProperty& properties, const char* name)
{
    const CPropertyEntry* entry = properties.GetEntry(name);
    return entry && entry->GetSave() != 0;
}

// Where the walk over the items stopped: the end of the last item entered.
const uint8_t* EndOfItems(const CVarSet& items)
{
    if (items.Count() == 0)
        return items.GetData();
    const uint8_t* last = items.GetItem(items.Count() - 1);
    const uint16_t type = CVarSet::ItemType(last);
    const bool text = type == VAR_TYPE_STRING || type == VAR_TYPE_WSTRING;
    return last + CVarSet::kHeaderSize + (text ? CVarSet::ItemLength(last) : 0);
}

// The packed bytes as they go to the file. The value field of a text item holds the text's
// address in memory, which means nothing in a file: it is written as zeros, so the same
// settings always make the same bytes.
std::vector<uint8_t> StoredBytes(const CVarSet& packed)
{
    std::vector<uint8_t> bytes(packed.GetData(), packed.GetData() + packed.GetSize());
    for (int i = 0; i < packed.Count(); ++i) {
        const uint8_t* item = packed.GetItem(i);
        if (CVarSet::ItemType(item) == VAR_TYPE_STRING) {
            const size_t offset = static_cast<size_t>(item - packed.GetData());
            std::fill(bytes.begin() + offset + 8, bytes.begin() + offset + CVarSet::kHeaderSize, 0);
        }
    }
    return bytes;
}

} // namespace

bool CEntityProperty::Init(CKernel* kernel)
{
    // A missing or damaged definition file is reported by LoadConfig; the kernel then runs
    // without game properties, and every query reads 0.
    (void)LoadConfig(kConfigFile);
    LoadSettings();
    // The saved volumes reach the sound output before anything plays. Definitions without them
    // (a damaged file) leave the output at its own start volumes.
    const CProperty& properties = Properties();
    if (properties.Type("MusicVol") == VAR_TYPE_INT)
        kernel->SetMusicVolume(properties.GetInt("MusicVol"));
    if (properties.Type("SoundVol") == VAR_TYPE_INT)
        kernel->SetSoundVolume(properties.GetInt("SoundVol"));
    return true;
}

bool CEntityProperty::Exit(CKernel*)
{
    return true;
}

CProperty& CEntityProperty::Properties() const
{
    return GetKernel()->GetProperties();
}

bool CEntityProperty::LoadConfig(const char* fileName)
{
    const std::string path = GetResourceFullPath(fileName);
    if (path.empty()) {
        LogError("cannot find %s: no game property is defined", fileName);
        return false;
    }
    CXmlDocument document;
    if (!document.Load(path.c_str()))
        return false;
    const CXmlNode root = document.FirstChild("GlobalDatas");
    if (root.IsNull()) {
        LogError("%s has no GlobalDatas element: no game property is defined", fileName);
        return false;
    }
    for (CXmlNode group = document.FirstChild(root); !group.IsNull(); group = document.NextElement(group)) {
        if (!group.IsElement())
            continue;
        for (CXmlNode item = document.FirstChild(group); !item.IsNull(); item = document.NextElement(item)) {
            if (item.IsElement())
                DefineProperty(item.GetString("name", ""), item.GetString("type", ""), item.GetString("value", ""),
                               item.GetBool("save", false));
        }
    }
    return true;
}

void CEntityProperty::DefineProperty(const char* name, const char* type, const char* value, bool save)
{
    CProperty& properties = Properties();
    if (*name == '\0') {
        LogError("%s: a property without a name is skipped", kConfigFile);
        return;
    }
    // A definition file is data: a second definition is reported and the first one stands.
    if (properties.Find(name)) {
        LogError("%s: the property \"%s\" is defined twice; the first definition stands", kConfigFile, name);
        return;
    }
    if (StrEqualNoCase(type, "int")) {
        const int32_t number = std::atoi(value);
        properties.Add(name, VAR_TYPE_INT, &number, save);
    } else if (StrEqualNoCase(type, "float")) {
        const float number = static_cast<float>(std::atof(value));
        properties.Add(name, VAR_TYPE_FLOAT, &number, save);
    } else if (StrEqualNoCase(type, "string")) {
        properties.Add(name, VAR_TYPE_STRING, value, save);
    } else {
        LogWarning("%s: the property \"%s\" has the unknown type \"%s\" and is skipped", kConfigFile, name, type);
    }
}

int CEntityProperty::InRange(const char* name, int value)
{
    const std::optional<int> corrected = CorrectSavedSetting(name, value);
    if (!corrected)
        return value;
    LogWarning("%s: %s %d is out of its range; %d is used", kSettingsFile, name, value, *corrected);
    // The next save writes the value in use.
    m_dirty = true;
    return *corrected;
}

void CEntityProperty::LoadSettings()
{
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(kSettingsFile);
    if (path.empty())
        return;
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        // A missing file is a first run; anything else standing there is worth a word.
        if (file.GetOpenError() != rkFile::MISSING)
            LogError("%s %s; the default settings stand", path.c_str(), file.GetOpenError().c_str());
        return;
    }
    const int64_t size = file.GetSize();
    if (size <= 0 || size > kMaxSettingsBytes) {
        LogError("%s has an unusable size of %lld bytes; the default settings stand", path.c_str(),
                 static_cast<long long>(size));
        return;
    }
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    if (!file.Read(bytes.get(), static_cast<size_t>(size))) {
        LogError("cannot read %s; the default settings stand", path.c_str());
        return;
    }

    CVarSet items;
    const int read = items.SetData(bytes.get(), static_cast<int>(size));
    int count = items.Count();
    if (read < 0) {
        --count; // the item of an unknown type is not used
        LogError("%s is damaged at item %d; the settings after it keep their defaults", path.c_str(), count);
    } else if (EndOfItems(items) != items.GetData() + size) {
        LogError("%s is cut short after item %d; the settings after it keep their defaults", path.c_str(), count);
    }

    CProperty& properties = Properties();
    for (int k = 0; 3 * k + 2 < count; ++k) {
        const char* name = items.GetString(3 * k);
        if (*name == '\0')
            break;
        const int type = items.GetInt(3 * k + 1);
        // Only what the definitions save is taken: a stale or foreign name changes nothing.
        if (!IsSaved(properties, name) || properties.Type(name) != type)
            continue;
        const int valueIndex = 3 * k + 2;
        switch (type) {
        case VAR_TYPE_INT:
            if (items.GetType(valueIndex) == VAR_TYPE_INT)
                properties.SetInt(name, InRange(name, items.GetInt(valueIndex)));
            break;
        case VAR_TYPE_FLOAT:
            if (items.GetType(valueIndex) == VAR_TYPE_FLOAT)
                properties.SetFloat(name, items.GetFloat(valueIndex));
            break;
        case VAR_TYPE_STRING:
            if (items.GetType(valueIndex) == VAR_TYPE_STRING)
                properties.SetString(name, items.GetString(valueIndex));
            break;
        default:
            break;
        }
    }
}

bool CEntityProperty::SaveSettings()
{
    if (!m_dirty)
        return true;
    CProperty& properties = Properties();
    CVarSet packed;
    for (const CPropertyEntry* entry = properties.First(); entry; entry = properties.Next()) {
        if (entry->GetSave() != 0)
            properties.Pack(packed, entry->GetName().c_str());
    }
    const std::vector<uint8_t> bytes = StoredBytes(packed);
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(kSettingsFile);
    if (!WriteFileAtomically(path, bytes.data(), bytes.size())) {
        LogError("the settings were not saved; they stay pending for the next save");
        return false;
    }
    m_dirty = false;
    return true;
}

void CEntityProperty::SetProperty(const char* name, const CVar& value)
{
    CProperty& properties = Properties();
    RK_ASSERT(properties.Find(name));
    RK_ASSERT(properties.Type(name) == value.Type());
    switch (value.Type()) {
    case VAR_TYPE_STRING:
        properties.SetString(name, value.String());
        break;
    case VAR_TYPE_FLOAT:
        properties.SetFloat(name, value.Float());
        break;
    case VAR_TYPE_INT:
        properties.SetInt(name, value.Int());
        break;
    default:
        RK_ASSERT(false);
    }
    m_dirty = true;
}

void CEntityProperty::SetPropertyBit(const char* name, int bit, bool on)
{
    CProperty& properties = Properties();
    RK_ASSERT(properties.Find(name));
    const uint32_t mask = 1u << (static_cast<unsigned int>(bit) % 32u);
    const auto bits = static_cast<uint32_t>(properties.GetInt(name));
    properties.SetInt(name, static_cast<int32_t>(on ? bits | mask : bits & ~mask));
    m_dirty = true;
}

bool CEntityProperty::TestPropertyBit(const char* name, int bit)
{
    const uint32_t mask = 1u << (static_cast<unsigned int>(bit) % 32u);
    return (static_cast<uint32_t>(Properties().GetInt(name)) & mask) != 0;
}

void CEntityProperty::MarkChanged(const char* name)
{
    if (IsSaved(Properties(), name))
        m_dirty = true;
}
