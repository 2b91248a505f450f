#pragma once

#include <cstdint>
#include <string>

// A host found nearby, as the lobby lists it.
struct CMultiplayerHost {
    std::string deviceName;
    std::string peerName;
    int32_t identifierHash = 0;
    int32_t sessionIndex = 0;
    int32_t stage = 0;
};
