#include "platform/linux/files/DeviceIdentity.h"

#include "utility/Log.h"
#include "utility/MD5.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>

namespace {

constexpr const char* kKeychainFile = "device.uuid";
constexpr const char* kMachineIdFile = "/etc/machine-id";
// Mixed into the machine id so the game's identifier tells nothing of it.
constexpr const char* kIdentifierPrefix = "hexmarch-device:";
constexpr size_t kUuidLength = 36;

std::string FormatUuid(const uint8_t bytes[16])
{
    char text[kUuidLength + 1];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// The first line of a small text file; empty when there is none. A FIFO, a folder or a device at
// the name is refused at once (and said so), never waited on.
std::string ReadFirstLine(const std::string& path)
{
    constexpr int64_t kLongestRead = 256;
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        if (file.GetOpenError() != rkFile::MISSING)
            LogWarning("%s %s: it is not read", path.c_str(), file.GetOpenError().c_str());
        return {};
    }
    std::string text(size_t(std::min(file.GetSize(), kLongestRead)), '\0');
    if (text.empty() || !file.Read(text.data(), text.size()))
        return {};
    return text.substr(0, text.find('\n'));
}

bool IsUuidText(const std::string& text)
{
    if (text.size() != kUuidLength)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// The UUID text of the file, or empty when it holds none.
std::string ReadUuid(const std::string& path)
{
    const std::string text = ReadFirstLine(path);
    return IsUuidText(text) ? text : std::string();
}

std::string KeychainPath()
{
    rkFileUtils* files = rkFileUtils::GetInstance();
    return files ? files->GetWritablePath(kKeychainFile) : std::string();
}

} // namespace

bool CreateUUIDString(std::string& out)
{
    std::random_device device;
    uint8_t bytes[16];
    for (uint8_t& byte : bytes)
        byte = uint8_t(device());
    // Version 4 (random), variant 1.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    out = FormatUuid(bytes);
    return true;
}

bool GetDeviceUDID(std::string& out)
{
    const std::string machineId = ReadFirstLine(kMachineIdFile);
    if (machineId.empty())
        return CreateUUIDString(out);
    const std::string seed = kIdentifierPrefix + machineId;
    CMD5 digest;
    digest.Compute(seed.data(), uint32_t(seed.size()));
    out = FormatUuid(digest.GetDigest());
    return true;
}

bool LoadKeychainUUID(std::string& out)
{
    const std::string path = KeychainPath();
    const std::string kept = path.empty() ? std::string() : ReadUuid(path);
    if (kept.empty())
        return (void)CreateUUIDString(out), false;
    out = kept;
    return true;
}

bool SaveKeychainUUID(const std::string& uuid)
{
    // A text the next load would not take back (an account's id from the server, say) would be
    // lost silently at the next start.
    if (!IsUuidText(uuid)) {
        LogError("\"%s\" is no UUID: it is not kept as the device's identity", uuid.c_str());
        return false;
    }
    const std::string path = KeychainPath();
    if (path.empty()) {
        LogError("no documents folder to keep the device's identity in");
        return false;
    }
    const std::string text = uuid + "\n";
    return WriteFileAtomically(path, text.data(), text.size(), FileAccess::OwnerOnly);
}

unsigned GetDeviceUDIDHash()
{
    std::string identifier;
    GetDeviceUDID(identifier);
    return unsigned(std::hash<std::string>{}(identifier));
}

unsigned GetDocumentsIdentityHash()
{
    std::string identifier;
    GetDeviceUDID(identifier);
    return unsigned(std::hash<std::string>{}(identifier + "\n" + KeychainPath()));
}

std::string GetDeviceUUID()
{
    std::string uuid;
    if (LoadKeychainUUID(uuid))
        return uuid;
    GetDeviceUDID(uuid);
    if (!SaveKeychainUUID(uuid))
        LogError("the device identifier could not be kept: it is made again at the next start");
    return uuid;
}
