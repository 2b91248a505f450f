/*
 * Stores flags and whole numbers as text lines in one file. The getters parse the file into a map
 * and look the key up; the setters turn the value into text and go through SetText, which reads
 * the map, changes one entry and writes the whole file back. Since a change is a read followed by
 * a write, two changes must not overlap.
 */
#include "platform/linux/services/rkUserDefaults.h"

#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <charconv>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string DefaultsPath()
{
    rkFileUtils* files = rkFileUtils::GetInstance();
    return files ? files->GetWritablePath(rkUserDefaults::kFileName) : std::string();
}

std::map<std::string, std::string> ReadDefaults(const std::string& path)
{
    std::map<std::string, std::string> values;
    size_t size = 0;
    // A path that is not empty came from a live rkFileUtils, so the instance is used here without
    // a test.
    std::unique_ptr<unsigned char[]> bytes = path.empty() ? nullptr : rkFileUtils::GetInstance()->GetFileData(path, &size);
    if (!bytes)
        return values;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(bytes.get()), size));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        // Splits at the first equals sign, so a value may contain others. A line with an empty key
        // is skipped, and the last of several lines with one key wins.
        if (equals != std::string::npos && equals > 0)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

} // namespace

bool rkUserDefaults::GetBool(const char* key)
{
    const std::map<std::string, std::string> values = ReadDefaults(DefaultsPath());
    const auto found = values.find(key);
    return found != values.end() && found->second == "1";
}

bool rkUserDefaults::SetBool(const char* key, bool value)
{
    return SetText(key, value ? "1" : "0");
}

int rkUserDefaults::GetInt(const char* key)
{
    const std::map<std::string, std::string> values = ReadDefaults(DefaultsPath());
    const auto found = values.find(key);
    if (found == values.end())
        return 0;
    int value = 0;
    const char* text = found->second.c_str();
    const auto [end, error] = std::from_chars(text, text + found->second.size(), value);
    // The whole text must be used up: "12x" stops at the x and gives 0, as does a number too large
    // for int.
    return error == std::errc() && end == text + found->second.size() ? value : 0;
}

bool rkUserDefaults::SetInt(const char* key, int value)
{
    return SetText(key, std::to_string(value));
}

bool rkUserDefaults::SetText(const char* key, const std::string& value)
{
    const std::string path = DefaultsPath();
    if (path.empty()) {
        LogError("%s cannot be kept: there is no documents folder", key);
        return false;
    }
    std::map<std::string, std::string> values = ReadDefaults(path);
    values[key] = value;
    std::string text;
    // The map writes the keys in sorted order. Lines that ReadDefaults skipped are not in it and
    // vanish from the file with this write.
    for (const auto& [name, setting] : values)
        text += name + "=" + setting + "\n";
    return WriteFileAtomically(path, text.data(), text.size());
}
