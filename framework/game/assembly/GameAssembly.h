#pragma once

#include "framework/kernel/KernelRegistration.h"
#include "framework/online/net/NetworkSystem.h"

#include <functional>
#include <memory>
#include <string>

class CSceneManager;
class IGameCentre;
class IPeerLink;
class IRewardedVideoBridge;

// What the platform lends the game: the rest of the game is assembled here.
struct GamePlatformServices {
    // The device's country ("NZ"); empty when the locale names none.
    std::string countryCode;
    // The device's identity, which the headquarters save is bound to.
    std::function<std::string()> deviceId;
    // Keeps another identity as the device's (an account's, or a fresh one); false, logged, when
    // it could not be kept.
    std::function<bool(const std::string&)> keepDeviceId;
    // A fresh identity text.
    std::function<std::string()> newDeviceId;
    // The platform's game centre (local player, leaderboards), kept for the run; may be null.
    std::shared_ptr<IGameCentre> gameCentre;
    // The transport of two-player sessions between nearby machines, kept for the run; may be null.
    std::shared_ptr<IPeerLink> peerLink;
    // The game server and how it is trusted; an empty address: no server.
    ServerSettings server;
    // The server a headquarters of the country "CN" switches to at start-up (its address and
    // certificate fingerprint); an empty address: none.
    std::string secondServerUrl;
    std::string secondServerPin;
    // The platform's rewarded-video bridge, made with the ad service.
    std::function<std::unique_ptr<IRewardedVideoBridge>()> newRewardedVideo;
    // A window adds the systems that draw (render, GUI, motion), which need a current GL context
    // from Init on, and the game's screens; without one the game plays battles headless.
    bool windowed = false;
    // With a window: whether the systems that draw through GL (render, motion) are made. A kernel
    // over a recording device (the screens' tests) leaves them out.
    bool drawsThroughGL = true;
    // With a window: whether start-up opens the logo screen. The screens' tests open their own.
    bool opensLogo = true;
    // With a window: screens registered after the game's own, which they replace (tests' stand-ins).
    std::function<void(CSceneManager&)> registerMoreScenes;
};

// Everything the game's kernel registers, in the game's fixed order; what is not built yet is
// left out. Entities and systems keep the names the kernel knows them by.
CKernelRegistration GameKernelRegistration(const GamePlatformServices& platform);
