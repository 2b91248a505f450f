#pragma once

#include "framework/kernel/KernelRegistration.h"
#include "framework/online/net/NetworkSystem.h"

#include <memory>
#include <string>

class CKernel;
class IGameCentre;

// The game's kernel over this desktop's services: its device identity, rewarded-video bridge and,
// when given, its game centre. The country code is the device's (see DeviceCountryCode). A kernel
// with a window adds the systems that draw and the screens.
CKernelRegistration GameKernelRegistration(const std::string& countryCode, bool windowed = false,
                                           std::shared_ptr<IGameCentre> gameCentre = nullptr);

// Where and as whom this desktop hosts and looks for two-player sessions: the local network, the
// machine's name and identity hash, the session index kept in the user defaults. With the
// environment variable HEXMARCH_LOOPBACK_PEERS=1 the sessions stay on this machine (127.0.0.1).
struct NearbySettings;
NearbySettings NearbySessionSettings();
constexpr const char* kSessionIndexKey = "seesion_idx";
constexpr const char* kLoopbackPeersVariable = "HEXMARCH_LOOPBACK_PEERS";

// The game server of settings/game.ini, or the one the environment names (HEXMARCH_SERVER,
// HEXMARCH_SERVER_CA, HEXMARCH_SERVER_PIN: a player's own server).
ServerSettings GameServerSettings();

// The country of the user's locale ("en_US.UTF-8" gives "US"); empty when the locale names none.
std::string DeviceCountryCode();
