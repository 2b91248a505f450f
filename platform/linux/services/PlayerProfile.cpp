/*
 * Reads, checks and writes the small text file with the local player's id and alias, and makes new
 * values for both. Load gets the text from ReadSmallFile, splits it into lines and fills the
 * caller's profile once both fields have passed. CleanAlias is the shared filter for Load and
 * UserAlias; Save writes the alias as given, so a caller must clean it first.
 */
#include "platform/linux/services/PlayerProfile.h"

#include "utility/Log.h"
#include "utility/rkFile.h"

#include <cctype>
#include <cstdio>
#include <pwd.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace PlayerProfile {

namespace {

constexpr const char* kIdPrefix = "L:";
constexpr size_t kIdDigits = 32;
constexpr size_t kLongestAlias = 32;
// A profile is two short lines; anything longer is not one.
constexpr int64_t kLongestFile = 1024;

// The length test comes first: 2 prefix characters and 32 digits make 34. Small letters pass too,
// although NewPlayerId writes capitals.
bool IsPlayerId(const std::string& text)
{
    const size_t prefix = std::char_traits<char>::length(kIdPrefix);
    if (text.size() != prefix + kIdDigits || text.compare(0, prefix, kIdPrefix) != 0)
        return false;
    for (size_t i = prefix; i < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// Sets missing only when the open failed because there is no such file, which lets Load tell
// Missing from Damaged.
bool ReadSmallFile(const std::string& path, std::string& text, bool& missing)
{
    rkFile file;
    missing = false;
    if (!file.Open(path.c_str(), "rb")) {
        missing = file.GetOpenError() == rkFile::MISSING;
        if (!missing)
            LogError("%s %s: the player profile is not read", path.c_str(), file.GetOpenError().c_str());
        return false;
    }
    const int64_t size = file.GetSize();
    if (size > kLongestFile) {
        LogError("%s is %lld bytes, too long for a player profile", path.c_str(), static_cast<long long>(size));
        return false;
    }
    text.assign(size_t(size), '\0');
    // An empty file counts as read; Load then finds no id in it and reports it damaged.
    return text.empty() || file.Read(text.data(), text.size());
}

} // namespace

LoadResult Load(const std::string& path, rkPlayerInfo& out)
{
    std::string text;
    bool missing = false;
    if (!ReadSmallFile(path, text, missing))
        return missing ? LoadResult::Missing : LoadResult::Damaged;
    rkPlayerInfo profile;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // Steps past the line break. When the last line has none, start lands beyond the text and
        // the loop ends.
        start = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "id")
            profile.playerID = value;
        else if (key == "alias")
            profile.alias = CleanAlias(value);
    }
    if (!IsPlayerId(profile.playerID) || profile.alias.empty()) {
        LogError("%s holds no valid player id and alias: the local player is not signed in until it is mended",
                 path.c_str());
        return LoadResult::Damaged;
    }
    // Assigned last, so out keeps its old contents when the result is Missing or Damaged.
    out = profile;
    return LoadResult::Loaded;
}

bool Save(const std::string& path, const rkPlayerInfo& profile)
{
    const std::string text = "id=" + profile.playerID + "\nalias=" + profile.alias + "\n";
    return WriteFileAtomically(path, text.data(), text.size(), FileAccess::OwnerOnly);
}

std::string NewPlayerId()
{
    try {
        std::random_device device;
        std::string id = kIdPrefix;
        // Eight digits and the terminator. Four rounds make the 32 digits, and %08X keeps leading
        // zeros, without which IsPlayerId would refuse the length.
        char digits[9];
        for (size_t i = 0; i < kIdDigits / 8; ++i) {
            std::snprintf(digits, sizeof(digits), "%08X", unsigned(device()));
            id += digits;
        }
        return id;
    } catch (const std::exception& error) {
        LogError("no random source for a player id: %s", error.what());
        return {};
    }
}

std::string CleanAlias(const std::string& text)
{
    std::string kept;
    for (char letter : text) {
        if (!std::iscntrl(static_cast<unsigned char>(letter)))
            kept += letter;
    }
    const size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    // Count characters by their first bytes; cut before the one past the limit.
    size_t characters = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted. The 33rd first
        // byte triggers the cut, so its sequence is dropped whole.
        if ((static_cast<unsigned char>(kept[i]) & 0xC0) == 0x80)
            continue;
        if (++characters > kLongestAlias) {
            kept.resize(i);
            break;
        }
    }
    // The cut can leave a blank at the end, so the end is trimmed again.
    return kept.substr(0, kept.find_last_not_of(' ') + 1);
}

std::string UserAlias()
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 and a null found, so both are tested. The strings of the
    // entry live in buffer, which must outlast their use.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        // The full name is the first comma-separated field of the comment.
        const std::string comment = found->pw_gecos ? found->pw_gecos : "";
        const std::string fullName = CleanAlias(comment.substr(0, comment.find(',')));
        if (!fullName.empty())
            return fullName;
        const std::string login = CleanAlias(found->pw_name ? found->pw_name : "");
        if (!login.empty())
            return login;
    }
    return "Player";
}

} // namespace PlayerProfile
