#pragma once

#include <cstdint>
#include <vector>

class CSceneBase;

// The game server's request queue as the kernel and the screens see it (the system "Network").
class INetwork {
public:
    virtual ~INetwork() = default;

    // Queues a command with its serialized body message (null: the command has none). The
    // answer, or RequestFailed when there is none, reaches the receiver's reply table; a null
    // receiver means "SceneData". A silent request shows no overlay and gives up at once.
    virtual void SendRequest(int commandId, const std::vector<uint8_t>* body, CSceneBase* receiver, bool silent) = 0;
    // A request is on its way (or failed and waits for the player's choice).
    virtual bool IsSending() const = 0;
    // The request on its way is a silent one.
    virtual bool IsSilent() const = 0;
    // 0 idle or waiting, 1 the connecting overlay is up, 2 failed and waiting for retry or give-up.
    virtual int GetOverlayState() const = 0;
};
