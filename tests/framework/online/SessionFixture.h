#pragma once

#include "framework/battle/file/RecordBytes.h"
#include "framework/online/EntityMultiplayer.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/online/LoopbackLink.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Display names of the two test devices: identifier hash, session index, stage, device name.
inline const std::string kHostName = "7001,4.1:Host tablet";
inline const std::string kGuestName = "8002,9.0:Guest phone";

// A packet as it travels: header (sequence, id) and payload.
inline std::vector<uint8_t> Packet(int32_t sequence, int32_t id, const std::vector<uint8_t>& payload = {})
{
    std::vector<uint8_t> bytes(8);
    RecordBytes::PutI32(bytes.data(), 0, sequence);
    RecordBytes::PutI32(bytes.data(), 4, id);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

inline std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t value : values) {
        uint8_t field[4];
        RecordBytes::PutI32(field, 0, value);
        bytes.insert(bytes.end(), field, field + 4);
    }
    return bytes;
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A guest past the handshake: the host's set-up of stage 1 (countries 1 and 2) and then the host's
// corps, as sequence numbers 1 and 2.
inline void EnterBattleAsGuest(CEntityMultiplayer& guest, const std::string& hostName,
                               const std::vector<uint8_t>& hostCorps)
{
    const std::vector<uint8_t> setup = Packet(1, CEntityMultiplayer::MP_PACKET_SETUP, Ints({1, 1, 2, 777}));
    guest.OnReceiveData(setup.data(), int(setup.size()), hostName);
    const std::vector<uint8_t> corps = Packet(2, CEntityMultiplayer::MP_PACKET_HOST_CORPS, hostCorps);
    guest.OnReceiveData(corps.data(), int(corps.size()), hostName);
}
