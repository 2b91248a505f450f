/*
 * Turns a logical table name into its bundle path, reads that file and passes the bytes on to be
 * opened with the game's cipher. A null name counts as an empty one, which has no slash and so is
 * refused.
 */
#include "framework/data/format/SettingsFile.h"

#include "framework/data/format/SettingsEnvelope.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

std::string StoredSettingsName(std::string_view logicalName)
{
    const size_t slash = logicalName.find('/');
    if (slash == std::string_view::npos)
        return {};
    // The slash is kept: in "config/def_map.xml" it is at index 6, so "/def_map.xml" follows
    // "data".
    return "data" + std::string(logicalName.substr(slash));
}

const char* MapSettingsPath(const char* logicalName)
{
    static std::string buffer;
    buffer = StoredSettingsName(logicalName ? logicalName : "");
    return buffer.empty() ? nullptr : buffer.c_str();
}

std::unique_ptr<char[]> ReadSettingsFile(const char* logicalName, size_t* length)
{
    const std::string storedName = StoredSettingsName(logicalName ? logicalName : "");
    if (storedName.empty()) {
        LogError("settings table \"%s\" has no stored name", logicalName ? logicalName : "");
        return nullptr;
    }
    size_t size = 0;
    const std::unique_ptr<unsigned char[]> data = rkFileUtils::GetInstance()->GetFileData(storedName, &size);
    // From here logicalName is not null, since a null one has already left with an empty stored
    // name.
    if (!data) {
        LogError("settings table \"%s\" is missing: %s is not in the bundle or cannot be read", logicalName,
                 storedName.c_str());
        return nullptr;
    }
    return OpenSettingsEnvelope(logicalName, data.get(), size, GameSettingsCipher(), length);
}
