#include "platform/linux/game/GameKernel.h"

#include "framework/game/assembly/GameAssembly.h"
#include "platform/linux/files/DeviceIdentity.h"
#include "platform/linux/nearby/rkMultipeerManager.h"
#include "platform/linux/services/rkUserDefaults.h"
#include "platform/linux/services/UserLocale.h"
#include "platform/linux/game/rkRewardedVideoBridgeLinux.h"
#include "settings/GameSettings.h"
#include "utility/Log.h"

#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

std::string FromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

} // namespace

ServerSettings GameServerSettings()
{
    ServerSettings server;
    server.url = FromEnvironment("HEXMARCH_SERVER", GameSettings::Server::Url);
    server.caFile = FromEnvironment("HEXMARCH_SERVER_CA", GameSettings::Server::CAFile);
    server.pin = FromEnvironment("HEXMARCH_SERVER_PIN", GameSettings::Server::Fingerprint);
    server.salt = GameSettings::Online::Salt;
    return server;
}

CKernelRegistration GameKernelRegistration(const std::string& countryCode, bool windowed,
                                           std::shared_ptr<IGameCentre> gameCentre)
{
    GamePlatformServices platform;
    platform.gameCentre = std::move(gameCentre);
    platform.peerLink = std::make_shared<rkMultipeerManager>(NearbySessionSettings());
    platform.countryCode = countryCode;
    platform.deviceId = GetDeviceUUID;
    platform.keepDeviceId = SaveKeychainUUID;
    platform.newDeviceId = [] {
        std::string uuid;
        return CreateUUIDString(uuid) ? uuid : std::string();
    };
    platform.server = GameServerSettings();
    // A server given by hand is kept whatever the country.
    if (!std::getenv("HEXMARCH_SERVER")) {
        platform.secondServerUrl = GameSettings::Server::SecondUrl;
        platform.secondServerPin = GameSettings::Server::SecondFingerprint;
    }
    platform.newRewardedVideo = [] { return std::make_unique<rkRewardedVideoBridgeLinux>(); };
    platform.windowed = windowed;
    return GameKernelRegistration(platform);
}

NearbySettings NearbySessionSettings()
{
    NearbySettings settings;
    settings.deviceName = DesktopDeviceName();
    settings.identifierHash = int32_t(GetDeviceUDIDHash());
    // Tests (and players who want it) keep the sessions on this machine: nothing leaves loopback.
    if (const char* loopback = std::getenv(kLoopbackPeersVariable); loopback && std::string(loopback) == "1") {
        settings.bindAddress = "127.0.0.1";
        settings.probeAddresses = {"127.0.0.1"};
        // The games on this desktop share its identifier: each documents folder is a device of its
        // own, or a guest would take its host for itself and never list it.
        settings.identifierHash = int32_t(GetDocumentsIdentityHash());
    }
    settings.loadSessionIndex = [] { return rkUserDefaults::GetInt(kSessionIndexKey); };
    // A lost index only makes the next session's name repeat an older one's: logged, no more.
    settings.saveSessionIndex = [](int index) { (void)rkUserDefaults::SetInt(kSessionIndexKey, index); };
    return settings;
}

std::string DeviceCountryCode()
{
    // language[_territory][.codeset][@modifier]; the territory is two or three letters.
    const std::string name = UserLocaleName();
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos)
        return {};
    const size_t end = name.find_first_of(".@", underscore);
    const std::string territory = name.substr(underscore + 1, end == std::string::npos ? end : end - underscore - 1);
    if (territory.size() < 2 || territory.size() > 3)
        return {};
    for (char letter : territory) {
        if (!std::isalpha(static_cast<unsigned char>(letter)))
            return {};
    }
    return territory;
}
