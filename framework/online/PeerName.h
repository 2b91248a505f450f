#pragma once

#include <cstdint>
#include <string>

// A peer's display name, "<identifier hash>,<session index>.<stage>:<device name>": the device
// identifier hash, the session index (1 to 99, new with every session the device opens), the stage
// it hosts and the device's user-visible name.
struct PeerName {
    int32_t identifierHash = 0;
    int32_t sessionIndex = 0;
    int32_t stage = 0;
    std::string deviceName;
};

// False when a separator is missing or a number has no room between them; a number without digits
// reads 0 and one beyond int32 is clamped.
[[nodiscard]] bool ParsePeerName(const std::string& name, PeerName& out);
